// The league table as text: the headings and cells that the league dialog
// shows, and the same table as aligned plain text for the headless program.
#pragma once

#include <array>
#include <string>

#include "league/league.h"

namespace dolmaro {

inline constexpr int kLeagueTableColumns = 8;

inline constexpr std::array<const char*, kLeagueTableColumns> kLeagueTableHeadings = {
    "Player name", "Played", "Won", "Draw", "Lost", "All", "Points", "Time"};

// An entry's cells: its name; played, won, draw and lost as "%d"; the game
// score as "%1.1f"; the disc total as "%d"; the thinking time in the form
// "1.23 s" or "2 m 5.00 s".
std::array<std::string, kLeagueTableColumns> LeagueTableRow(const LeagueEntry& entry);

// A heading row and one row per entry, in entry order, each column left-
// aligned and two blanks apart; every line ends with a line feed.
std::string FormatLeagueTable(const League& league);

}  // namespace dolmaro
