#include "referee/league_scheduler.h"

#include <utility>

#include "referee/referee.h"

namespace dolmaro {

League& LeagueScheduler::league() { return referee_.league; }

std::optional<std::pair<int, int>> LeagueScheduler::Next() {
    if (!std::exchange(replayPair_, false) || !league().PairingIsValid()) {
        if (!league().AdvancePairing()) return std::nullopt;
    }
    return std::pair{league().firstIndex, league().secondIndex};
}

void LeagueScheduler::StartNextMatch() {
    League& league = this->league();
    RefereeHost& host = referee_.host();
    league.matchInPlay = false;
    bool cancelled = false;
    if (!league.quiet && (league.firstIndex != 0 || league.secondIndex != 0)) cancelled = !host.ShowLeagueDialog();
    const std::optional<std::pair<int, int>> pair = Next();
    if (!pair) {
        league.finished = true;
        host.ShowLeagueDialog();
        Release();
        return;
    }
    if (cancelled) {
        Release();
        return;
    }
    Seat(league.entries[static_cast<std::size_t>(pair->first)], league.entries[static_cast<std::size_t>(pair->second)]);
    league.matchInPlay = true;
    referee_.ResetMatch();
    referee_.StartRound(0);
    host.StartTimer();
}

// The slot shares the entry's player; the league keeps holding it.  A slot's
// own bot (an ordinary match that the "Play league" command interrupted) is
// dropped here, when the slot takes the entry's: nothing of it is running at
// this point.  An entry that cannot be called is seated all the same and
// forfeits each game.
void LeagueScheduler::Seat(const LeagueEntry& red, const LeagueEntry& green) {
    referee_.StopWaiting();
    redAtStart_ = red;
    greenAtStart_ = green;
    const LeagueEntry* pair[] = {&red, &green};
    for (int s = 0; s < 2; ++s) {
        referee_.players[s].player = pair[s]->player;
        referee_.players[s].name = pair[s]->name;
    }
}

void LeagueScheduler::MatchEnded() {
    League& league = this->league();
    const MatchState& match = referee_.match;
    if (league.matchInPlay) {
        league.RecordLeagueMatch(match.roundsPerMatch, match.redPoints, match.greenPoints, match.redDiscTotal,
                                 match.greenDiscTotal, match.timeMs[0], match.timeMs[1]);
    }
    // The league's bots stay the league's; a bot that no entry holds any
    // more (the entries were replaced by a loaded league file during this
    // match) is let go as at the end of an ordinary match.
    for (PlayerSlot& slot : referee_.players.slot) {
        if (!league.Holds(slot.player)) slot.ReleaseBot();
    }
    // The "Play league" command's dialog is open: the next step of the
    // schedule waits until it is closed (see PlayCommand), so that no league
    // dialog is ever shown inside it.
    if (commandOpen_) {
        stepDue_ = true;
    } else {
        StartNextMatch();
    }
}

// The games of the interrupted match leave the two entries' statistics, so
// that playing the pair again counts its match once.
void LeagueScheduler::LeaveMatch() {
    League& league = this->league();
    if (!league.matchInPlay) return;
    league.matchInPlay = false;
    if (!league.PairingIsValid()) return;
    LeagueEntry& red = league.entries[static_cast<std::size_t>(league.firstIndex)];
    LeagueEntry& green = league.entries[static_cast<std::size_t>(league.secondIndex)];
    for (auto [entry, atStart] : {std::pair{&red, &redAtStart_}, std::pair{&green, &greenAtStart_}}) {
        PlayerRef player = std::move(entry->player);
        *entry = *atStart;
        entry->player = std::move(player);
    }
    replayPair_ = true;
}

// Every bot of the league is let go; a slot holding a bot of its own (an
// ordinary match that is still going on) keeps it.
void LeagueScheduler::Release() {
    if (league().Holds(referee_.waitingFor())) referee_.StopWaiting();
    for (PlayerSlot& slot : referee_.players.slot) {
        if (league().Holds(slot.player)) slot.ReleaseBot();
    }
    redAtStart_ = greenAtStart_ = LeagueEntry{};
    replayPair_ = false;
    league().ReleaseLeague();
}

// A league match may go on behind the command's dialog, which clears running
// while it is open.  Such a match still counts: its games and its end are
// recorded into its entries, unless a league file loaded in the dialog has
// replaced the entries; then nothing more of it goes into the table, and the
// players it seated stay loaded until it is over.  If a match ends while the
// dialog is open, the schedule's next step waits: "Play next match" goes on
// as the button says, and Cancel goes on with the schedule as if the dialog
// had not been opened (when running is restored).
void LeagueScheduler::PlayCommand() {
    League& league = this->league();
    const bool wasRunning = league.running;
    league.running = false;
    commandOpen_ = true;
    stepDue_ = false;
    const bool accepted = referee_.host().ShowLeagueDialog();
    commandOpen_ = false;
    const bool stepDue = std::exchange(stepDue_, false);
    if (accepted) {
        // Both sides become artificial; the schedule seats the pair's bots.
        referee_.StopWaiting();
        referee_.players[0].player.reset();
        referee_.players[1].player.reset();
        league.finished = false;
        StartNextMatch();
        return;
    }
    league.running = wasRunning;
    if (stepDue && league.running) StartNextMatch();
}

}  // namespace dolmaro
