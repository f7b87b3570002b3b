#include "referee/referee.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "referee/results.h"
#include "rules/legal_moves.h"

namespace dolmaro {

Referee::Referee(RefereeHost& host, Clock* clock) : host_(host), clock_(clock ? clock : &steadyClock_) {
    ResetMatch();
    StartRound(0);
    match.gameInProgress = false;
}

void Referee::ResetMatch() {
    StopWaiting();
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
    StopWaiting();
    SetOpeningLayout(match, round);
    if (match.startPosition) {
        match.board = match.startPosition->board;
        match.sideToMove = match.startPosition->sideToMove;
    }
    match.forfeit.reset();
    match.budgetLeftMs[0] = match.budgetLeftMs[1] = match.timeControl.gameBudgetMs;
    match.lastSidePassed = false;
    match.gameInProgress = true;
    match.gameOver = false;
    EvalTextLog().swap(match.evalTexts);
    SaveStartPosition(match);
    human.hoverRow = human.hoverColumn = -1;
    DropPendingClicks();
    InitPlayers();
    StartHumanClockIfToMove();
}

void Referee::InitPlayers() {
    const Colour colours[] = {RED, GREEN};
    for (Colour colour : colours) {
        // A side marked artificial without an accepted player is never called.
        if (Player* bot = players[ColourSlot(colour)].Bot()) bot->InitGame(colour, match.searchDepth);
    }
}

void Referee::StartHumanClockIfToMove() {
    if (!SideToMoveIsArtificial()) match.clockStart = Now();
}

void Referee::PlayTurn() {
    assert(IsPlayerColour(match.sideToMove));
    const int s = ColourSlot(match.sideToMove);
    const PlayerSlot& slot = players[s];
    // A bot asked on an earlier tick is still thinking: the table and the
    // marks are those of that request.  A wait for a player who no longer
    // holds the side is over.
    if (waitingFor_ && waitingFor_ != slot.player) StopWaiting();
    if (!waitingFor_) {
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
    }

    MoveCoord move{};
    if (slot.IsArtificial()) {
        if (!AskArtificialPlayer(slot, move)) return;
    } else {
        if (!human.humanMoveReady[s]) return;
        move = human.pendingHumanMove[s];
        match.clockEnd = Now();
        human.humanMoveReady[s] = false;
        host_.ClearHover();
        match.timeMs[s] += ElapsedMs(match.clockStart, match.clockEnd);
    }
    host_.HideLegalMarks();
    ExecuteMove(move);
    host_.RedrawChangedSquares();
    UpdateShownBoard(match);
    StartHumanClockIfToMove();
}

// Asks the slot's bot for its move and collects its evaluation text.  The
// bot's thinking time is its own measurement around MakeMove; the time
// limits are judged on the referee's clock.  Returns false while the answer
// is still awaited (the window asks again on its next tick) and when the
// side forfeits instead of moving.
bool Referee::AskArtificialPlayer(const PlayerSlot& slot, MoveCoord& move) {
    if (slot.Bot() == nullptr) return ForfeitUncallableSide();
    Player& bot = *slot.Bot();
    const int s = ColourSlot(match.sideToMove);
    if (!waitingFor_) {
        // Read only under a limit, so that an unlimited match reads the
        // clock exactly around MakeMove.
        requestedAtMs_ = match.timeControl.Limited() ? Now() : 0;
        bot.RequestMove(match.board, *clock_);
    }
    const std::int64_t limit = MoveTimeLimitMs(s);
    MoveAnswer answer;
    PlayerFault fault;
    const AnswerState state = AwaitAnswer(bot, limit, answer, fault);
    if (state == AnswerState::Waiting) {
        waitingFor_ = slot.player;  // asked again on the next tick
        return false;
    }
    waitingFor_.reset();
    if (state == AnswerState::Failed) {
        ForfeitForFault(fault);
        return false;
    }
    if (limit >= 0) {
        const std::int64_t wall = ElapsedMs(requestedAtMs_, Now());
        if (wall > limit) {
            ForfeitForFault({PlayerFault::Kind::Timeout, "MakeMove",
                             "did not answer within " + std::to_string(limit) + " ms", 0, wall});
            return false;
        }
        ChargeMoveTime(s, wall);
    }
    match.timeMs[s] += static_cast<std::int32_t>(answer.thinkMs);
    lastThinkMs_ = answer.thinkMs;
    if (answer.evalText) {
        match.evalTexts.push_back(std::move(*answer.evalText));
        host_.DrawEvalTexts(true);
    }
    move = answer.square;
    return true;
}

// Waits for the answer as long as the host allows and the limit (-1: none)
// leaves; a bot still thinking when its time is up is stopped, and that is
// its fault.
AnswerState Referee::AwaitAnswer(Player& bot, std::int64_t limitMs, MoveAnswer& answer, PlayerFault& fault) {
    const bool mayWait = host_.MayWaitForPlayers();
    for (;;) {
        const std::int64_t used = limitMs >= 0 ? ElapsedMs(requestedAtMs_, Now()) : 0;
        const std::int64_t left = limitMs - used;
        int waitMs = 0;
        if (mayWait) waitMs = limitMs < 0 ? -1 : static_cast<int>(std::clamp<std::int64_t>(left, 0, 1 << 30));
        const AnswerState state = bot.AwaitMove(waitMs, answer, fault);
        if (state != AnswerState::Waiting) return state;
        if (limitMs >= 0 && ElapsedMs(requestedAtMs_, Now()) >= limitMs) {
            fault = {PlayerFault::Kind::Timeout, bot.CallInProgress(),
                     "did not answer within " + std::to_string(limitMs) + " ms", 0, ElapsedMs(requestedAtMs_, Now())};
            bot.Abandon();
            return AnswerState::Failed;
        }
        if (!mayWait) return state;
    }
}

// The time the side to move may still take for this move, or -1 for none.
std::int64_t Referee::MoveTimeLimitMs(int slot) const {
    const TimeControl& control = match.timeControl;
    std::int64_t limit = control.moveLimitMs > 0 ? control.moveLimitMs : -1;
    if (control.gameBudgetMs > 0) {
        const std::int64_t left = std::max<std::int64_t>(match.budgetLeftMs[slot], 0);
        limit = limit < 0 ? left : std::min(limit, left);
    }
    return limit;
}

void Referee::ChargeMoveTime(int slot, std::int64_t wallMs) {
    if (match.timeControl.gameBudgetMs <= 0) return;
    match.budgetLeftMs[slot] += match.timeControl.incrementMs - wallMs;
}

// A side marked artificial that holds no accepted player cannot be asked: in
// a league match (an entry whose library is missing or lacks a required
// export) it forfeits the game, which is then scored like any other, and
// when its opponent cannot be asked either the game is drawn rather than won
// by whoever happens not to be on move; outside a league match its turn
// waits, as a person's does until a click.
bool Referee::ForfeitUncallableSide() {
    if (league.matchInPlay) {
        const PlayerSlot& opponent = players[1 - ColourSlot(match.sideToMove)];
        const bool opponentCanPlay = !opponent.IsArtificial() || opponent.Bot() != nullptr;
        host_.HideLegalMarks();
        Forfeit(opponentCanPlay ? static_cast<Colour>(-match.sideToMove) : EMPTY);
        host_.RedrawChangedSquares();
        UpdateShownBoard(match);
    }
    return false;
}

void Referee::ForfeitForFault(const PlayerFault& fault) {
    host_.HideLegalMarks();
    // An answer off the board is a wrong move, whichever way the bot is run.
    const bool wrongMove = fault.kind == PlayerFault::Kind::BadAnswer;
    LoseGame({match.sideToMove, players[ColourSlot(match.sideToMove)].name, fault.call,
              static_cast<std::int32_t>(match.moveHistory.size() + 1), fault.what, fault.elapsedMs, wrongMove});
    host_.RedrawChangedSquares();
    UpdateShownBoard(match);
}

// The side to move loses the game: the box (unless quiet), the report, and
// the board filled with the opponent's discs.
void Referee::LoseGame(ForfeitRecord forfeit) {
    if (!league.quiet) host_.ShowMessage(ForfeitMessage(forfeit));
    forfeit.board = match.board;
    host_.ReportForfeit(forfeit);
    match.forfeit = std::move(forfeit);
    Forfeit(static_cast<Colour>(-match.sideToMove));
}

void Referee::StopWaiting() {
    if (!waitingFor_) return;
    waitingFor_->Abandon();
    waitingFor_.reset();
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
    LoseGame({match.sideToMove, players[ColourSlot(match.sideToMove)].name, "MakeMove",
              static_cast<std::int32_t>(match.moveHistory.size() + 1), IllegalAnswerText(square), lastThinkMs_,
              true});
}

// The game ends at once with the board filled with the winner's discs, so it
// is scored 64 : 0; filled with EMPTY it is a draw.
void Referee::Forfeit(Colour winner) {
    match.board.fill(winner);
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
    // Only a match that the schedule started for the entries now listed goes
    // into the table, also while the "Play league" dialog has cleared running.
    if (league.matchInPlay) league.RecordLeagueGame(score.winner);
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
    // Outside a league the bots stay in their slots, so that a bot author
    // can still let them play single turns on positions; they are let go
    // when new players are chosen.
    if (league.InProgress()) schedule_.MatchEnded();
}

void Referee::StartNextLeagueMatch() { schedule_.StartNextMatch(); }

void Referee::PlayLeagueCommand() { schedule_.PlayCommand(); }

// A match of players chosen by hand.  Started while a league match is being
// played, it takes that match's place: nothing of either goes into the league
// table, and when it ends a running league goes on with its next pair.
void Referee::StartNewMatch() {
    LeaveLeagueMatch();
    ResetMatch();
    StartRound(0);
    host_.RepaintAll();
    host_.StartTimer();
}

void Referee::LeaveLeagueMatch() { schedule_.LeaveMatch(); }

// No game is in progress once the game on the board is over or the match has
// ended: a click then would be played as the first move of the next game.
void Referee::RecordHumanClick(MoveCoord square) {
    const int s = ColourSlot(match.sideToMove);
    if (match.gameOver || match.MatchEnded()) return;
    if (players[s].IsArtificial() || human.humanMoveReady[s]) return;
    human.pendingHumanMove[s] = square;
    human.humanMoveReady[s] = true;
}

void Referee::DropPendingClicks() {
    human.humanMoveReady[0] = human.humanMoveReady[1] = false;
}

std::string Referee::WhyNoBotTurn() {
    const char* side = match.sideToMove == RED ? "RED" : "GREEN";
    GenerateLegalMoves(match);
    if (match.legalMoves.count <= 0) {
        LegalMoveList other;
        GenerateLegalMoves(match.board, static_cast<Colour>(-match.sideToMove), other);
        if (other.count <= 0) return "No turn played: the game is over, neither side has a legal move";
        return std::string("No turn played: ") + side + " has no legal move";
    }
    const PlayerSlot& slot = players[ColourSlot(match.sideToMove)];
    if (!slot.IsArtificial()) return std::string("No turn played: ") + side + " is played by a person";
    if (slot.Bot() == nullptr) return std::string("No turn played: ") + side + " has no player library set";
    return "";
}

void Referee::ChangeSearchDepth(std::int32_t depth) {
    if (depth == match.searchDepth) return;
    match.searchDepth = depth;
    if (match.gameInProgress) InitPlayers();
}

}  // namespace dolmaro
