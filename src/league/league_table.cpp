#include "league/league_table.h"

#include <algorithm>
#include <vector>

#include "common/text_format.h"
#include "referee/results.h"

namespace dolmaro {

std::array<std::string, kLeagueTableColumns> LeagueTableRow(const LeagueEntry& entry) {
    return {entry.name,
            std::to_string(entry.played),
            std::to_string(entry.won),
            std::to_string(entry.draw),
            std::to_string(entry.lost),
            FormatText("%1.1f", entry.GameScore()),
            std::to_string(entry.discTotal),
            FormatDuration(entry.time)};
}

std::string FormatLeagueTable(const League& league) {
    using Row = std::array<std::string, kLeagueTableColumns>;
    std::vector<Row> rows;
    rows.emplace_back();
    std::copy(kLeagueTableHeadings.begin(), kLeagueTableHeadings.end(), rows.front().begin());
    for (const LeagueEntry& entry : league.entries) rows.push_back(LeagueTableRow(entry));

    std::array<std::size_t, kLeagueTableColumns> widths{};
    for (const Row& row : rows) {
        for (int c = 0; c < kLeagueTableColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (const Row& row : rows) {
        std::string line;
        for (int c = 0; c < kLeagueTableColumns; ++c) {
            line += row[c];
            if (c + 1 < kLeagueTableColumns) line.append(widths[c] - row[c].size() + 2, ' ');
        }
        text += line + '\n';
    }
    return text;
}

}  // namespace dolmaro
