#include "tournament/report.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "common/text_format.h"

namespace dolmaro {
namespace {

using nlohmann::json;

std::vector<int> Ranking(const std::vector<Rating>& ratings, const std::vector<PlayerStats>& stats) {
    std::vector<int> order(ratings.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (ratings[a].elo != ratings[b].elo) return ratings[a].elo > ratings[b].elo;
        return stats[a].points > stats[b].points;
    });
    return order;
}

std::string ForfeitText(const PlayerStats& stats) {
    std::string text = std::to_string(stats.forfeits);
    for (const auto& [reason, count] : stats.forfeitReasons) text += FormatText(" %s:%d", reason.c_str(), count);
    return text;
}

std::string PointsText(double points) { return FormatText("%.1f", points); }

// Rows of cells as columns left-aligned two blanks apart.
std::string Aligned(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        text += line + '\n';
    }
    return text;
}

// A finite number as JSON, else null.
json Number(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string FormatCsv(const TournamentSummary& summary) {
    std::string text = "rank,name,library,games,points,score_percent,wins,draws,losses,rating,interval,forfeits\n";
    for (std::size_t rank = 0; rank < summary.ranking.size(); ++rank) {
        const int i = summary.ranking[rank];
        const PlayerStats& s = summary.stats[i];
        text += FormatText("%zu,", rank + 1) + CsvField(summary.players[i].name) + ',' +
                CsvField(summary.players[i].library) +
                FormatText(",%d,%.1f,%.1f,%d,%d,%d,%.1f,%.1f,%d\n", s.games, s.points, s.ScorePercent(), s.wins,
                           s.draws, s.losses, summary.ratings[i].elo, summary.ratings[i].interval, s.forfeits);
    }
    return text;
}

json PairJson(const TournamentSummary& summary, const PairSummary& pair) {
    const PairStats& s = pair.stats;
    json j = {{"first", summary.players[pair.first].name}, {"second", summary.players[pair.second].name},
              {"games", s.games}, {"wins", s.wins}, {"draws", s.draws}, {"losses", s.losses},
              {"score", s.score}, {"elo", Number(s.elo)}, {"elo_interval", Number(s.eloInterval)},
              {"elo_interval_pentanomial", Number(s.pentanomialEloInterval)}, {"los", s.los},
              {"draw_ratio", s.drawRatio}, {"pentanomial", s.pentanomial}};
    if (pair.sprt) {
        j["sprt"] = {{"llr", pair.sprt->llr}, {"lower", pair.sprt->lowerBound}, {"upper", pair.sprt->upperBound},
                     {"decision", SprtDecisionName(pair.sprt->decision)}};
    }
    return j;
}

std::string FormatJson(const TournamentSummary& summary) {
    json players = json::array();
    for (const int i : summary.ranking) {
        const PlayerStats& s = summary.stats[i];
        players.push_back({{"name", summary.players[i].name}, {"library", summary.players[i].library},
                           {"games", s.games}, {"points", s.points}, {"score_percent", s.ScorePercent()},
                           {"wins", s.wins}, {"draws", s.draws}, {"losses", s.losses},
                           {"rating", summary.ratings[i].elo}, {"interval", summary.ratings[i].interval},
                           {"forfeits", s.forfeits}, {"forfeit_reasons", s.forfeitReasons}});
    }
    json pairs = json::array();
    for (const PairSummary& pair : summary.pairs) pairs.push_back(PairJson(summary, pair));
    json cross = json::array();
    for (std::size_t row = 0; row < summary.crosstable.size(); ++row) {
        for (std::size_t column = 0; column < summary.crosstable.size(); ++column) {
            const CrossCell& c = summary.crosstable[row][column];
            if (c.Games() == 0) continue;
            cross.push_back({{"player", summary.players[row].name}, {"opponent", summary.players[column].name},
                             {"games_red", c.gamesAsRed}, {"points_red", c.pointsAsRed},
                             {"games_green", c.gamesAsGreen}, {"points_green", c.pointsAsGreen}});
        }
    }
    return json{{"games", summary.games}, {"players", players}, {"pairs", pairs}, {"crosstable", cross}}.dump(2) + '\n';
}

std::string Duration(double seconds) {
    const long total = std::lround(seconds);
    if (total >= 3600) return FormatText("%ldh %02ldm", total / 3600, total / 60 % 60);
    if (total >= 60) return FormatText("%ldm %02lds", total / 60, total % 60);
    return FormatText("%lds", total);
}

}  // namespace

TournamentSummary Summarise(const std::vector<TournamentPlayer>& players, const Tally& tally,
                            const RatingOptions& ratingOptions, const std::optional<SprtSettings>& sprt) {
    TournamentSummary summary;
    const int count = tally.players();
    summary.players = players;
    summary.stats = tally.Players();
    summary.ratings = FitRatings(tally, ratingOptions);
    summary.ranking = Ranking(summary.ratings, summary.stats);
    summary.crosstable = tally.Cross();
    for (int first = 0; first < count; ++first) {
        for (int second = first + 1; second < count; ++second) {
            if (summary.crosstable[first][second].Games() == 0) continue;
            PairSummary pair{first, second, tally.Pair(first, second), std::nullopt};
            if (sprt) pair.sprt = RunSprt(pair.stats.pentanomial, *sprt);
            summary.pairs.push_back(pair);
            summary.games += pair.stats.games;
        }
    }
    return summary;
}

TournamentSummary Summarise(const std::vector<TournamentPlayer>& players, const std::vector<GameRecord>& games,
                            const RatingOptions& ratingOptions, const std::optional<SprtSettings>& sprt) {
    return Summarise(players, TallyOf(static_cast<int>(players.size()), games), ratingOptions, sprt);
}

std::optional<ReportFormat> ParseReportFormat(std::string_view name) {
    if (name == "table") return ReportFormat::kTable;
    if (name == "csv") return ReportFormat::kCsv;
    if (name == "json") return ReportFormat::kJson;
    return std::nullopt;
}

std::string FormatElo(double elo) {
    if (std::isinf(elo)) return elo > 0 ? "+inf" : "-inf";
    return FormatText("%+.1f", elo);
}

std::string FormatStandings(const TournamentSummary& summary) {
    std::vector<std::vector<std::string>> rows{
        {"Rank", "Name", "Games", "Points", "Score", "W/D/L", "Rating", "95%", "Forfeits"}};
    for (std::size_t rank = 0; rank < summary.ranking.size(); ++rank) {
        const int i = summary.ranking[rank];
        const PlayerStats& s = summary.stats[i];
        rows.push_back({std::to_string(rank + 1), summary.players[i].name, std::to_string(s.games),
                        PointsText(s.points), FormatText("%.1f%%", s.ScorePercent()),
                        FormatText("%d/%d/%d", s.wins, s.draws, s.losses), FormatElo(summary.ratings[i].elo),
                        FormatText("%.1f", summary.ratings[i].interval), ForfeitText(s)});
    }
    return Aligned(rows);
}

std::string FormatPairBlock(const TournamentSummary& summary, const PairSummary& pair) {
    const PairStats& s = pair.stats;
    const auto& p = s.pentanomial;
    std::string text = summary.players[pair.first].name + " vs " + summary.players[pair.second].name + '\n';
    text += FormatText("  Games %d: W %d D %d L %d, score %.1f%%, draw ratio %.1f%%\n", s.games, s.wins, s.draws,
                       s.losses, 100 * s.score, 100 * s.drawRatio);
    text += "  Elo " + FormatElo(s.elo) + FormatText(" +- %.1f (95%%, games) +- %.1f (95%%, opening pairs)\n",
                                                     s.eloInterval, s.pentanomialEloInterval);
    text += FormatText("  LOS %.1f%%, pentanomial [0, 0.5, 1, 1.5, 2] = [%d, %d, %d, %d, %d]\n", 100 * s.los, p[0],
                       p[1], p[2], p[3], p[4]);
    if (pair.sprt) {
        text += FormatText("  SPRT LLR %.2f (%.2f, %.2f): %s\n", pair.sprt->llr, pair.sprt->lowerBound,
                           pair.sprt->upperBound, SprtDecisionName(pair.sprt->decision));
    }
    return text;
}

std::string FormatCrosstable(const TournamentSummary& summary) {
    std::vector<std::vector<std::string>> rows{{""}};
    for (const int column : summary.ranking) rows[0].push_back(summary.players[column].name);
    for (const int row : summary.ranking) {
        rows.push_back({summary.players[row].name});
        for (const int column : summary.ranking) {
            const CrossCell& c = summary.crosstable[row][column];
            rows.back().push_back(row == column || c.Games() == 0
                                      ? "-"
                                      : FormatText("%s/%d (R %s G %s)", PointsText(c.Points()).c_str(), c.Games(),
                                                   PointsText(c.pointsAsRed).c_str(),
                                                   PointsText(c.pointsAsGreen).c_str()));
        }
    }
    return Aligned(rows);
}

std::string FormatReport(const TournamentSummary& summary, ReportFormat format) {
    if (format == ReportFormat::kCsv) return FormatCsv(summary);
    if (format == ReportFormat::kJson) return FormatJson(summary);
    std::string text = FormatStandings(summary);
    if (summary.players.size() == 2 && !summary.pairs.empty()) text += '\n' + FormatPairBlock(summary, summary.pairs[0]);
    return text + '\n' + FormatCrosstable(summary);
}

std::string ProgressText(const Progress& progress) {
    const double percent = progress.total == 0 ? 100.0 : 100.0 * progress.done / progress.total;
    std::string text = FormatText("Games %d/%d (%.1f %%)", progress.done, progress.total, percent);
    if (progress.doneThisRun > 0 && progress.elapsedSeconds > 0) {
        const double rate = progress.doneThisRun / progress.elapsedSeconds;
        text += FormatText(", %.2f games/s, ", rate) + Duration((progress.total - progress.done) / rate) + " left";
    }
    return text;
}

std::string ProgressLine(const Progress& progress, bool terminal) {
    std::string line = terminal ? std::string("\r") : std::string();
    line += ProgressText(progress);
    line += terminal ? "\x1b[K" : "\n";
    return line;
}

}  // namespace dolmaro
