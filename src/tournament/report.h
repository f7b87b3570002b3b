// Tournament reports: the standings, the two-player block and the
// crosstable as text, CSV or JSON, and the progress line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tournament/ratings.h"
#include "tournament/results_file.h"
#include "tournament/sprt.h"
#include "tournament/tally.h"

namespace dolmaro {

struct PairSummary {
    int first = 0;
    int second = 0;
    PairStats stats;
    std::optional<SprtState> sprt;
};

// Everything a report shows, computed once.
struct TournamentSummary {
    std::vector<TournamentPlayer> players;
    std::vector<PlayerStats> stats;
    std::vector<Rating> ratings;
    std::vector<int> ranking;         // player indices, best rating first (ties: points, then index)
    std::vector<PairSummary> pairs;   // every pair that played, in index order
    Crosstable crosstable;
    int games = 0;
};

// The summary of the tallied games; `sprt` adds the test to every pair.
TournamentSummary Summarise(const std::vector<TournamentPlayer>& players, const Tally& tally,
                            const RatingOptions& ratingOptions = {},
                            const std::optional<SprtSettings>& sprt = std::nullopt);
TournamentSummary Summarise(const std::vector<TournamentPlayer>& players, const std::vector<GameRecord>& games,
                            const RatingOptions& ratingOptions = {},
                            const std::optional<SprtSettings>& sprt = std::nullopt);

enum class ReportFormat { kTable, kCsv, kJson };

// "table", "csv" or "json".
std::optional<ReportFormat> ParseReportFormat(std::string_view name);

// table: the standings (rank, name, games, points, score %, W/D/L, rating
//   +- 95 % interval, forfeits with reasons), then for two players the pair
//   block (Elo +- trinomial and pentanomial 95 % intervals, LOS, draw ratio,
//   pentanomial counts, SPRT), then the crosstable;
// csv: a header row, then one row per player in ranking order;
// json: one object {"games", "players": [...], "pairs": [...], "crosstable": [...]}.
std::string FormatReport(const TournamentSummary& summary, ReportFormat format);

std::string FormatStandings(const TournamentSummary& summary);
std::string FormatPairBlock(const TournamentSummary& summary, const PairSummary& pair);
std::string FormatCrosstable(const TournamentSummary& summary);

// An Elo value as text: "+12.3", "-4.0", "+inf", "-inf".
std::string FormatElo(double elo);

struct Progress {
    int done = 0;
    int total = 0;
    double elapsedSeconds = 0;  // since this run started
    int doneThisRun = 0;        // games finished by this run (not read from a resumed file)
};

// "Games 120/400 (30.0 %), 2.50 games/s, 1m 52s left"; the rate and the time
// left need a game finished in this run.
std::string ProgressText(const Progress& progress);

// The text for a terminal, rewritten in place ("\r", the text, clear to the
// end of the line), or as a plain line ending in a line feed.
std::string ProgressLine(const Progress& progress, bool terminal);

}  // namespace dolmaro
