// The referee: match state, round start, turn driver and the tick that runs
// games, scores them and ends matches.  It owns the whole state of the
// running program; the window (or the headless driver) forwards its commands
// here and implements RefereeHost for drawing, messages and the timer.
#pragma once

#include <cstdint>
#include <string>

#include "league/league.h"
#include "players/player_slots.h"
#include "referee/league_scheduler.h"
#include "referee/clock.h"
#include "referee/match_state.h"
#include "referee/referee_host.h"

namespace dolmaro {

class Referee {
public:
    // Sets every default: both sides human, depth 1, "No eval text" set,
    // two-round matches, the league empty; resets the match and lays out
    // round 0 with no game in progress.  The timer is not started.
    explicit Referee(RefereeHost& host, Clock* clock = nullptr);
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;

    MatchState match;
    PlayerSlots players;
    HumanInput human;
    League league;

    void ResetMatch();
    // Lays out round `round` (the opening layout, or match.startPosition
    // when set), tells the bots their colours and starts the game.
    void StartRound(std::int32_t round);
    // Plays at most one turn of the current game.
    void PlayTurn();
    // Plays the square for the side to move if it is legal; a person is asked
    // again, an artificial player loses the game.  The table must be current.
    void ExecuteMove(MoveCoord square);
    // One step of the play timer: score an ended game, start a pending round,
    // play one turn.
    void TimerTick();
    // Starts the next pairing of the league, or ends the league.
    void StartNextLeagueMatch();
    // The "Play league" command: shows the league dialog with running
    // cleared; on "Play next match" makes both sides artificial and starts or
    // continues the league, else restores running.
    void PlayLeagueCommand();

    // A new match between the players now in the slots: reset, lay out round
    // 0, repaint and start the timer.
    void StartNewMatch();
    // The match on the board stops being a league match (the players are
    // being chosen anew): its games leave the league table, and its pair is
    // played again when the league goes on.
    void LeaveLeagueMatch();
    // A click of a person on the board: kept as the pending move of the side
    // to move unless that side is artificial or already has one, or no game
    // is in progress (the game on the board is over, or the match has ended).
    // A new round drops pending clicks.
    void RecordHumanClick(MoveCoord square);
    // Why no bot can play a turn on the board now ("No turn played: the game
    // is over...", "...RED is played by a person", "...GREEN has no legal
    // move", "...has no player library set"), or "" when the side to move's
    // bot can be asked.  Leaves the legal-move table current.
    std::string WhyNoBotTurn();
    // Sets the search depth; when it changes during a game, the artificial
    // players are told at once, RED first.
    void ChangeSearchDepth(std::int32_t depth);

    // Stops waiting for a bot's answer (Pause, new players, closing): the
    // answer is discarded and no move is played; the same side is asked
    // again when play goes on, and the abandoned call's time is not counted.
    void StopWaiting();
    // A bot has been asked for its move and has not answered yet.
    bool WaitingForPlayer() const { return waitingFor_ != nullptr; }

    bool SideToMoveIsArtificial() const { return players[ColourSlot(match.sideToMove)].IsArtificial(); }
    std::int32_t Now() { return clock_->NowMs(); }
    RefereeHost& host() { return host_; }
    const PlayerRef& waitingFor() const { return waitingFor_; }

private:
    void InitPlayers();
    void DropPendingClicks();
    void Forfeit(Colour winner);
    void StartHumanClockIfToMove();
    void ScoreFinishedGame();
    void EndMatch();
    bool AskArtificialPlayer(const PlayerSlot& slot, MoveCoord& move);
    AnswerState AwaitAnswer(Player& bot, std::int64_t limitMs, MoveAnswer& answer, PlayerFault& fault);
    bool ForfeitUncallableSide();
    std::int64_t MoveTimeLimitMs(int slot) const;
    void ChargeMoveTime(int slot, std::int64_t wallMs);
    void ForfeitForFault(const PlayerFault& fault);
    void LoseGame(ForfeitRecord forfeit);

    RefereeHost& host_;
    SteadyClock steadyClock_;
    Clock* clock_;
    LeagueScheduler schedule_{*this};
    PlayerRef waitingFor_;            // the bot asked for a move that has not answered
    std::int32_t requestedAtMs_ = 0;  // when it was asked, on clock_
    std::int64_t lastThinkMs_ = 0;    // the thinking time of the last answer
};

}  // namespace dolmaro
