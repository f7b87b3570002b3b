// dolmaro-cli league LIBRARY... [match settings] [--load FILE] [--save FILE]
//
// Plays every pairing of a league among the given player libraries with the
// window's schedule and statistics, quietly: no result boxes and no league
// dialog between matches.  At the end it prints the final table on standard
// output, in the dialog's columns.
//
// --load FILE takes the league from a league file instead of from libraries
// (giving both is a usage error): its entries with their statistics, its
// cursor and its flags; each library is loaded from its stored path, and one
// that cannot be loaded is reported on standard error and its entry forfeits
// every game.  A league saved with running 1 goes on after the match it names,
// one saved with running 0 starts from the first pair; the statistics add to
// the stored ones, as in the window.  The league is played quietly whatever
// the file says, and saved so.
//
// The match settings (rounds, depth, time limits, isolation) are not part of
// the league file: give them again with --load.
//
// --save FILE writes the league file after every match (running 1, the cursor
// on the match just played, as a file saved from the dialog between matches)
// and once more at the end (finished 1).  A run that was interrupted goes on
// with --load FILE from the match after the last one saved.
//
// Testing aid, not in the usage text: --stop-after K ends the run, with exit
// code 0 and without a table, right after the K-th match it played (and saved).
//
// While standard error is a terminal, a progress line there names the match
// being played.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/console_host.h"
#include "league/league_file.h"
#include "league/league_table.h"

namespace dolmaro::cli {

namespace {

struct LeagueOptions {
    std::vector<std::string> libraries;
    MatchSettings settings;
    std::string loadPath;
    std::string savePath;
    std::int64_t stopAfter = 0;  // 0: play to the end
};

// The checks that need every option read; false after reporting a problem.
bool CheckLeagueOptions(const LeagueOptions& options) {
    if (!options.loadPath.empty() && !options.libraries.empty()) {
        return Fail("league takes either player libraries or --load FILE, not both"), false;
    }
    if (options.loadPath.empty() && options.libraries.size() < 2) {
        return Fail("league needs at least two player libraries, or --load FILE"), false;
    }
    return true;
}

// New entries from libraries given on the command line; each must be a player.
bool AddEntries(League& league, const std::vector<std::string>& paths, const PlayerOptions& players) {
    for (const std::string& path : paths) {
        std::string error;
        std::optional<LeagueEntry> entry = MakeLeagueEntry(AbsolutePath(path), players, &error);
        if (!entry) return Fail(error), false;
        league.entries.push_back(std::move(*entry));
    }
    return true;
}

bool LoadEntries(League& league, const std::string& path, const PlayerOptions& players) {
    const LeagueFileResult result = ReadLeagueFile(path, league, players);
    if (!result.opened) return Fail("cannot read the league file '" + path + "'"), false;
    if (!result.complete) return Fail("malformed league file '" + path + "': " + result.problem), false;
    for (const std::string& message : result.unloadedLibraries) std::cerr << message << '\n';
    return true;
}

// The progress line on standard error, rewritten in place; only on a terminal.
class ProgressLine {
public:
    ProgressLine() : shown_(isatty(STDERR_FILENO) == 1) {}
    void Show(const League& league) {
        if (!shown_ || !league.PairingIsValid()) return;
        const auto [current, total] = league.LeagueMatchNumber();
        std::cerr << "\rmatch " << current << " of " << total << ": "
                  << league.entries[static_cast<std::size_t>(league.firstIndex)].name << " - "
                  << league.entries[static_cast<std::size_t>(league.secondIndex)].name << "\x1b[K" << std::flush;
    }
    void Clear() {
        if (shown_) std::cerr << "\r\x1b[K" << std::flush;
    }

private:
    bool shown_;
};

// Stands in for the league dialog.  Its first showing is the "Play league"
// command's, answered as "Play next match"; the league is quiet, so the only
// other showing is the final table, which is printed (and saved) there, before
// the schedule releases the entries.
class LeagueHost : public ConsoleHost {
public:
    LeagueHost(std::string savePath, ProgressLine& progress) : savePath_(std::move(savePath)), progress_(progress) {}

    // The league whose dialog this host stands in for, with the running
    // flag it was loaded with (false for a new league).
    void Watch(League& league) {
        league_ = &league;
        loadedRunning_ = league.running;
    }

    bool ShowLeagueDialog() override {
        if (!commandAnswered_) {
            // "Play next match", as if a loaded league file had been loaded
            // in this dialog: one saved running goes on from its cursor.
            commandAnswered_ = true;
            league_->running = loadedRunning_;
            if (!league_->running) league_->StartOver();
            return true;
        }
        Save(*league_);
        progress_.Clear();
        std::cout << FormatLeagueTable(*league_) << std::flush;
        return true;
    }

    void Save(const League& league) {
        if (savePath_.empty() || saveFailed) return;
        saveFailed = !WriteLeagueFile(savePath_, league);
    }

    bool saveFailed = false;

private:
    League* league_ = nullptr;
    std::string savePath_;
    ProgressLine& progress_;
    bool commandAnswered_ = false;
    bool loadedRunning_ = false;
};

// Ticks until the league ends (or the testing aid stops it); after every
// match but the last, saves the league as it stood between the matches: the
// schedule has moved the cursor on to the next pair by then, so the copy
// saved names the pair just played.
void PlayLeague(Referee& referee, LeagueHost& host, ProgressLine& progress, std::int64_t stopAfter) {
    League& league = referee.league;
    referee.PlayLeagueCommand();
    progress.Show(league);
    std::int64_t matchesPlayed = 0;
    while (host.timerRunning && !host.saveFailed) {
        const std::pair<std::int32_t, std::int32_t> playing{league.firstIndex, league.secondIndex};
        referee.TimerTick();
        const bool nextMatchStarted = league.running && playing != std::pair{league.firstIndex, league.secondIndex};
        if (nextMatchStarted || !league.running) ++matchesPlayed;
        if (nextMatchStarted) {
            League betweenMatches = league;
            betweenMatches.firstIndex = playing.first;
            betweenMatches.secondIndex = playing.second;
            host.Save(betweenMatches);
            progress.Show(league);
        }
        if (stopAfter > 0 && matchesPlayed >= stopAfter && league.running) {
            progress.Clear();
            std::cerr << "league stopped after " << matchesPlayed << " matches\n";
            return;
        }
    }
}

int RunLeague(const LeagueOptions& options) {
    if (!CheckLeagueOptions(options)) return kExitBadInput;

    ProgressLine progress;
    LeagueHost host(options.savePath, progress);
    Referee referee(host);
    League& league = referee.league;
    if (options.loadPath.empty() ? !AddEntries(league, options.libraries, options.settings.players)
                                   : !LoadEntries(league, options.loadPath, options.settings.players)) {
        return kExitBadInput;
    }
    host.Watch(league);
    league.quiet = true;
    options.settings.ApplyTo(referee.match);

    // The league file is written once before the first match, so that a path
    // that cannot be written is reported at once rather than after hours of
    // play; a league saved then starts from its first pair when loaded.
    host.Save(league);
    if (!host.saveFailed) PlayLeague(referee, host, progress, options.stopAfter);
    if (host.saveFailed) return Fail("cannot write the league file '" + options.savePath + "'");
    return 0;
}

void AddLeagueOptions(CLI::App& command, LeagueOptions& options) {
    command.add_option("LIBRARIES", options.libraries, "the player libraries, two or more");
    AddMatchSettings(command, options.settings);
    AddValueOption(command, "--load", "go on with a saved league instead of starting one from libraries",
                   [&options](const std::string& v) { options.loadPath = v; })
        ->type_name("FILE");
    AddValueOption(command, "--save", "write the league file after every match",
                   [&options](const std::string& v) { options.savePath = AbsolutePath(v); })
        ->type_name("FILE");
    // A testing aid, left out of the help.
    AddValueOption(command, "--stop-after", "", [&options](const std::string& v) {
        options.stopAfter = IntegerValue("--stop-after", v, 1, 1000000000);
    })->group("");
}

}  // namespace

void AddLeagueCommand(CLI::App& program, int& exitCode) {
    auto options = std::make_shared<LeagueOptions>();
    CLI::App* command = program.add_subcommand(
        "league", "plays every pairing of a league quietly and prints the final table in the league dialog's columns");
    AddLeagueOptions(*command, *options);
    command->callback([options, &exitCode] { exitCode = RunLeague(*options); });
}

}  // namespace dolmaro::cli
