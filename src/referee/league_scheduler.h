// The league's schedule and its flow: which pair plays next, seating it,
// recording a match that ends, the "Play league" command and its dialog.
// The referee plays the games; this decides which.
#pragma once

#include <optional>
#include <utility>

#include "league/league.h"

namespace dolmaro {

class Referee;

class LeagueScheduler {
public:
    explicit LeagueScheduler(Referee& referee) : referee_(referee) {}

    // The next pair of entries (RED, GREEN) by the league's cursor, which
    // moves on to it, or nothing when the league is complete.  A pair whose
    // match was interrupted by a match chosen by hand comes again.
    std::optional<std::pair<int, int>> Next();
    // Starts the next pairing's match, or ends the league.
    void StartNextMatch();
    // The "Play league" command (see Referee::PlayLeagueCommand).
    void PlayCommand();
    // The last game of a league match has been scored.
    void MatchEnded();
    // The match on the board stops being a league match (the players are
    // being chosen anew): its games so far leave the table, and its pair is
    // played again when the league goes on.
    void LeaveMatch();
    // The league lets go of its entries, and the slots of the pair that
    // played last let go of theirs.
    void Release();

private:
    League& league();
    void Seat(const LeagueEntry& red, const LeagueEntry& green);

    Referee& referee_;
    bool commandOpen_ = false;  // the "Play league" command's dialog is open
    bool stepDue_ = false;      // a league match ended while it was open
    bool replayPair_ = false;   // the pair at the cursor was interrupted
    // The two entries of the match in play as they stood when it started.
    LeagueEntry redAtStart_, greenAtStart_;
};

}  // namespace dolmaro
