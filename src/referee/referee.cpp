#include "referee/referee.h"

#include <cassert>

#include "referee/results.h"
#include "rules/legal_moves.h"

namespace dolmaro {

namespace {

// Milliseconds from `start` to `end` on a 32-bit clock that may wrap.
std::int32_t Elapsed(std::int32_t start, std::int32_t end) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start));
}

}  // namespace

Referee::Referee(RefereeHost& host, Clock* clock) : host_(host), clock_(clock ? clock : &steadyClock_) {
    ResetMatch();
    StartRound(0);
    match.gameInProgress = false;
}

void Referee::ResetMatch() {
    match.roundCounter = 0;
    match.roundPending = true;
    match.gameOver = false;
    match.gameInProgress = false;
    match.redPoints = match.greenPoints = 0.0f;
    match.roundsPerMatch = match.fourRoundMatches ? 4 : 2;
    match.redDiscTotal = match.greenDiscTotal = 0;
    match.timeMs[0] = match.timeMs[1] = 0;
}

void Referee::StartRound(std::int32_t round) {
    SetOpeningLayout(match, round);
    match.lastSidePassed = false;
    match.gameInProgress = true;
    match.gameOver = false;
    EvalTextLog().swap(match.evalTexts);
    SaveStartPosition(match);
    human.hoverRow = human.hoverColumn = -1;
    InitPlayers();
    StartHumanClockIfToMove();
}

void Referee::InitPlayers() {
    const Colour colours[] = {RED, GREEN};
    for (Colour colour : colours) {
        const PlayerSlot& slot = players[ColourSlot(colour)];
        if (!slot.artificial) continue;
        // A side marked artificial without an accepted player is never called.
        if (const PlayerEntryPoints* player = slot.player()) player->initGame(colour, match.searchDepth);
    }
}

void Referee::StartHumanClockIfToMove() {
    if (!SideToMoveIsArtificial()) match.clockStart = Now();
}

void Referee::PlayTurn() {
    assert(IsPlayerColour(match.sideToMove));
    GenerateLegalMoves(match);
    if (match.legalMoves.count <= 0) {
        if (match.lastSidePassed) match.gameOver = true;
        match.lastSidePassed = true;
        match.sideToMove = static_cast<Colour>(-match.sideToMove);
        StartHumanClockIfToMove();
        return;
    }
    host_.ShowLegalMarks();
    match.lastSidePassed = false;

    const int s = ColourSlot(match.sideToMove);
    const PlayerSlot& slot = players[s];
    MoveCoord move{};
    if (slot.artificial) {
        if (!AskArtificialPlayer(slot, move)) return;
    } else {
        if (!human.humanMoveReady[s]) return;
        move = human.pendingHumanMove[s];
        match.clockEnd = Now();
        human.humanMoveReady[s] = false;
        host_.ClearHover();
    }
    match.timeMs[s] += Elapsed(match.clockStart, match.clockEnd);
    host_.HideLegalMarks();
    ExecuteMove(move);
    host_.RedrawChangedSquares();
    UpdateShownBoard(match);
    StartHumanClockIfToMove();
}

// Asks the slot's player for its move, timing only the MakeMove call, and
// collects its evaluation text.  A side marked artificial that holds no
// accepted player cannot be asked: in a league it forfeits the game, which is
// then scored like any other; outside a league its turn waits, as a person's
// does until a click, so that nothing of a released library is ever called.
bool Referee::AskArtificialPlayer(const PlayerSlot& slot, MoveCoord& move) {
    const PlayerEntryPoints* player = slot.player();
    if (player == nullptr) {
        if (league.running) {
            host_.HideLegalMarks();
            Forfeit();
            host_.RedrawChangedSquares();
            UpdateShownBoard(match);
        }
        return false;
    }
    Board copy = match.board;  // the player never touches the referee's own cells
    match.clockStart = Now();
    move = player->makeMove(copy.data());
    match.clockEnd = Now();
    if (player->getEvaluationText != nullptr) {
        if (const char* text = player->getEvaluationText()) {
            match.evalTexts.emplace_back(text);
            host_.DrawEvalTexts(true);
        }
    }
    return true;
}

void Referee::ExecuteMove(MoveCoord square) {
    const int index = FindLegalMove(match.legalMoves, square);
    if (index >= 0) {
        PlayLegalMove(match, index);
        return;
    }
    if (!SideToMoveIsArtificial()) {
        host_.ShowMessage("Wrong move, please try again!");
        return;
    }
    if (!league.quiet) host_.ShowMessage("Wrong move, artificial player lost the game!");
    Forfeit();
}

// The side to move loses the game: the board is filled with the opponent's
// discs, so the game is scored 0 : 64.
void Referee::Forfeit() {
    match.board.fill(static_cast<Colour>(-match.sideToMove));
    match.gameOver = true;
}

void Referee::TimerTick() {
    host_.StopTimer();
    // After the last game of a match has been scored the match is over; a
    // tick then (for instance after "Continue") must not score that game
    // again, so it does nothing and the timer stays stopped.
    if (match.MatchEnded()) return;
    if (match.gameOver) {
        ScoreFinishedGame();
        if (match.roundCounter == match.roundsPerMatch) {
            EndMatch();
            return;
        }
        match.roundPending = true;
        match.gameOver = false;
    }
    if (match.roundPending) {
        const std::int32_t round = match.roundCounter;
        match.roundCounter = round + 1;
        match.roundPending = false;
        StartRound(round);
        host_.RepaintAll();
    }
    if (match.gameInProgress) PlayTurn();
    host_.StartTimer();
}

void Referee::ScoreFinishedGame() {
    const GameScore score = ScoreGame(match.board);
    if (score.winner == RED) {
        match.redPoints += 1.0f;
    } else if (score.winner == GREEN) {
        match.greenPoints += 1.0f;
    } else {
        match.greenPoints += 0.5f;
        match.redPoints += 0.5f;
    }
    if (league.running) league.RecordLeagueGame(score.winner);
    match.redDiscTotal += score.red;
    match.greenDiscTotal += score.green;
    if (!league.quiet) host_.ShowMessage(GameResultText(score, players[0].name, players[1].name));
}

void Referee::EndMatch() {
    match.gameInProgress = false;
    match.roundPending = false;
    if (!league.quiet) {
        host_.ShowMessage(MatchSummaryText(players[0].name, match.timeMs[0], match.redPoints, match.greenPoints,
                                           match.timeMs[1], players[1].name));
    }
    if (league.running) {
        league.RecordLeagueMatch(match.roundsPerMatch, match.redPoints, match.greenPoints, match.redDiscTotal,
                                 match.greenDiscTotal, match.timeMs[0], match.timeMs[1]);
        StartNextLeagueMatch();
        return;
    }
    for (PlayerSlot& slot : players.slot) {
        if (slot.artificial) slot.ReleaseLibrary();
    }
}

void Referee::StartNextLeagueMatch() {
    bool cancelled = false;
    if (!league.quiet && (league.firstIndex != 0 || league.secondIndex != 0)) cancelled = !host_.ShowLeagueDialog();
    if (!league.AdvancePairing()) {
        league.finished = true;
        host_.ShowLeagueDialog();
        league.ReleaseLeague();
        return;
    }
    if (cancelled) {
        league.ReleaseLeague();
        return;
    }
    const LeagueEntry* pair[] = {&league.entries[static_cast<std::size_t>(league.firstIndex)],
                                 &league.entries[static_cast<std::size_t>(league.secondIndex)]};
    for (int s = 0; s < 2; ++s) {
        // The slot shares the entry's library; the league keeps holding it.
        players[s].library = pair[s]->library;
        players[s].name = pair[s]->name;
    }
    ResetMatch();
    StartRound(0);
    host_.StartTimer();
}

void Referee::StartNewMatch() {
    ResetMatch();
    StartRound(0);
    host_.RepaintAll();
    host_.StartTimer();
}

void Referee::RecordHumanClick(MoveCoord square) {
    const int s = ColourSlot(match.sideToMove);
    if (players[s].artificial || human.humanMoveReady[s]) return;
    human.pendingHumanMove[s] = square;
    human.humanMoveReady[s] = true;
}

void Referee::ChangeSearchDepth(std::int32_t depth) {
    if (depth == match.searchDepth) return;
    match.searchDepth = depth;
    if (match.gameInProgress) InitPlayers();
}

}  // namespace dolmaro
