#include "tournament/results_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "files/file_io.h"

namespace dolmaro {
namespace {

using nlohmann::json;

const char* SideName(Colour side) { return side == RED ? "red" : "green"; }

json SettingsJson(const TournamentSettings& s) {
    return {{"gauntlet", s.gauntlet}, {"depth", s.depth}, {"move_time_ms", s.moveTimeMs},
            {"game_time_ms", s.gameTimeMs}, {"game_increment_ms", s.gameIncrementMs}, {"sandbox", s.sandbox}};
}

TournamentSettings SettingsFrom(const json& j) {
    TournamentSettings s;
    s.gauntlet = j.at("gauntlet").get<int>();
    s.depth = j.at("depth").get<int>();
    s.moveTimeMs = j.at("move_time_ms").get<std::int64_t>();
    s.gameTimeMs = j.at("game_time_ms").get<std::int64_t>();
    s.sandbox = j.at("sandbox").get<bool>();
    s.gameIncrementMs = j.value("game_increment_ms", std::int64_t{0});
    return s;
}

TournamentIdentity IdentityFrom(const json& j) {
    if (j.at("format").get<std::string>() != kResultsFormat) throw std::runtime_error("not a tournament results file");
    if (j.at("version").get<int>() != kResultsVersion) throw std::runtime_error("unknown results file version");
    TournamentIdentity identity;
    for (const json& player : j.at("players")) {
        identity.players.push_back({player.at("name").get<std::string>(), player.at("library").get<std::string>(),
                                    player.at("sha256").get<std::string>()});
    }
    identity.openings = j.at("openings").get<std::vector<std::string>>();
    identity.settings = SettingsFrom(j.at("settings"));
    return identity;
}

Shard ShardFrom(const json& header) {
    if (!header.contains("shard")) return {};
    std::string error;
    const std::optional<Shard> shard = ParseShard(header.at("shard").get<std::string>(), &error);
    if (!shard) throw std::runtime_error("shard " + error);
    return *shard;
}

json SideJson(int player, const TournamentIdentity& identity) {
    const bool known = player >= 0 && player < static_cast<int>(identity.players.size());
    return {{"player", player},
            {"name", known ? identity.players[player].name : ""},
            {"library", known ? identity.players[player].library : ""}};
}

int CheckedIndex(const json& value, std::size_t size, const char* what) {
    const int index = value.get<int>();
    if (index < 0 || static_cast<std::size_t>(index) >= size) {
        throw std::runtime_error(std::string(what) + " " + std::to_string(index) + " is not in the header");
    }
    return index;
}

GameRecord GameFrom(const json& j, const TournamentIdentity& identity) {
    GameRecord game;
    game.id = j.at("game").get<int>();
    game.red = CheckedIndex(j.at("red").at("player"), identity.players.size(), "player");
    game.green = CheckedIndex(j.at("green").at("player"), identity.players.size(), "player");
    game.opening = CheckedIndex(j.at("opening").at("index"), identity.openings.size(), "opening");
    game.openingMoves = j.at("opening").at("moves").get<std::string>();
    game.moves = j.at("moves").get<std::string>();
    game.redDiscs = j.at("discs").at("red").get<int>();
    game.greenDiscs = j.at("discs").at("green").get<int>();
    game.result = j.at("result").get<double>();
    if (game.result != 0 && game.result != 0.5 && game.result != 1) throw std::runtime_error("result is not 0, 0.5 or 1");
    if (j.contains("forfeit")) {
        const json& f = j.at("forfeit");
        const std::string side = f.at("side").get<std::string>();
        if (side != "red" && side != "green") throw std::runtime_error("forfeit side is not red or green");
        game.forfeit = Forfeit{side == "red" ? RED : GREEN, f.at("reason").get<std::string>(),
                               f.at("call").get<std::string>(), f.at("move").get<int>()};
    }
    game.redTimeMs = j.at("time_ms").at("red").get<std::int64_t>();
    game.greenTimeMs = j.at("time_ms").at("green").get<std::int64_t>();
    game.start = j.at("start").get<std::string>();
    return game;
}

std::string Difference(const std::string& what, const std::string& recorded, const std::string& wanted) {
    return what + ": " + recorded + " recorded, " + wanted + " wanted";
}

void AddPlayerDifferences(const TournamentIdentity& recorded, const TournamentIdentity& wanted,
                          std::vector<std::string>& differences) {
    if (recorded.players.size() != wanted.players.size()) {
        differences.push_back(Difference("players", std::to_string(recorded.players.size()),
                                         std::to_string(wanted.players.size())));
        return;
    }
    for (std::size_t i = 0; i < recorded.players.size(); ++i) {
        const TournamentPlayer& r = recorded.players[i];
        const TournamentPlayer& w = wanted.players[i];
        const std::string who = "player " + std::to_string(i + 1);
        if (r.name != w.name) differences.push_back(Difference(who + " name", r.name, w.name));
        if (r.library != w.library) differences.push_back(Difference(who + " library", r.library, w.library));
        if (r.sha256 != w.sha256) differences.push_back(who + ": library content (SHA-256) differs");
    }
}

void AddOpeningDifferences(const TournamentIdentity& recorded, const TournamentIdentity& wanted,
                           std::vector<std::string>& differences) {
    if (recorded.openings.size() != wanted.openings.size()) {
        differences.push_back(Difference("openings", std::to_string(recorded.openings.size()),
                                         std::to_string(wanted.openings.size())));
        return;
    }
    for (std::size_t i = 0; i < recorded.openings.size(); ++i) {
        if (recorded.openings[i] != wanted.openings[i]) {
            differences.push_back(Difference("opening " + std::to_string(i + 1), recorded.openings[i], wanted.openings[i]));
        }
    }
}

void AddSettingDifferences(const TournamentIdentity& recorded, const TournamentIdentity& wanted,
                           std::vector<std::string>& differences) {
    const json r = SettingsJson(recorded.settings);
    const json w = SettingsJson(wanted.settings);
    for (const auto& [key, value] : r.items()) {
        if (value != w.at(key)) differences.push_back(Difference("setting " + key, value.dump(), w.at(key).dump()));
    }
}

}  // namespace

std::vector<std::string> IdentityDifferences(const TournamentIdentity& recorded, const TournamentIdentity& wanted) {
    std::vector<std::string> differences;
    AddPlayerDifferences(recorded, wanted, differences);
    AddOpeningDifferences(recorded, wanted, differences);
    AddSettingDifferences(recorded, wanted, differences);
    return differences;
}

std::string HeaderLine(const TournamentIdentity& identity, const Shard& shard) {
    json players = json::array();
    for (const TournamentPlayer& p : identity.players) {
        players.push_back({{"name", p.name}, {"library", p.library}, {"sha256", p.sha256}});
    }
    const json header = {{"format", kResultsFormat}, {"version", kResultsVersion}, {"players", players},
                         {"openings", identity.openings}, {"settings", SettingsJson(identity.settings)},
                         {"shard", std::to_string(shard.index) + "/" + std::to_string(shard.count)}};
    return header.dump();
}

std::string GameLine(const GameRecord& game, const TournamentIdentity& identity) {
    json j = {{"game", game.id},
              {"red", SideJson(game.red, identity)},
              {"green", SideJson(game.green, identity)},
              {"opening", {{"index", game.opening}, {"moves", game.openingMoves}}},
              {"moves", game.moves},
              {"discs", {{"red", game.redDiscs}, {"green", game.greenDiscs}}},
              {"result", game.result}};
    if (game.forfeit) {
        j["forfeit"] = {{"side", SideName(game.forfeit->side)}, {"reason", game.forfeit->reason},
                        {"call", game.forfeit->call}, {"move", game.forfeit->move}};
    }
    j["time_ms"] = {{"red", game.redTimeMs}, {"green", game.greenTimeMs}};
    j["start"] = game.start;
    return j.dump();
}

ResultsReader::ResultsReader(const std::string& path)
    : in_(std::make_unique<std::ifstream>(path, std::ios::binary)), path_(path) {
    if (std::filesystem::is_directory(path)) Fail("is a folder, not a file");
    else if (!*in_) Fail("cannot open file");
    else ReadHeader();
}

ResultsReader::ResultsReader(std::unique_ptr<std::istream> in) : in_(std::move(in)) { ReadHeader(); }

void ResultsReader::Fail(const std::string& reason) {
    error_ = path_.empty() ? reason : path_ + ": " + reason;
    done_ = true;
}

void ResultsReader::ReadHeader() {
    GameRecord none;
    if (!Next(none) && ok() && lineNumber_ == 0) Fail("empty file, no header");
}

bool ResultsReader::Next(GameRecord& game) {
    std::string line;
    if (done_ || !std::getline(*in_, line)) return done_ = true, false;
    ++lineNumber_;
    const bool terminated = !in_->eof();
    const bool last = !terminated || in_->peek() == std::char_traits<char>::eof();
    try {
        if (!terminated) throw std::runtime_error("no line feed");
        const json j = json::parse(line);
        if (lineNumber_ == 1) {
            identity_ = IdentityFrom(j);
            shard_ = ShardFrom(j);
        } else {
            game = GameFrom(j, identity_);
        }
        keptBytes_ += line.size() + 1;
        return true;
    } catch (const std::exception& e) {
        if (last && lineNumber_ > 1) {
            note_ = "line " + std::to_string(lineNumber_) + " is incomplete (" + e.what() + ") and was ignored";
        } else {
            Fail("line " + std::to_string(lineNumber_) + ": " + e.what());
        }
        return done_ = true, false;
    }
}

namespace {

ResultsContent ContentOf(ResultsReader& reader) {
    ResultsContent content;
    GameRecord game;
    while (reader.Next(game)) content.games.push_back(game);
    content.identity = reader.identity();
    content.shard = reader.shard();
    content.note = reader.note();
    content.keptBytes = reader.keptBytes();
    content.error = reader.error();
    return content;
}

}  // namespace

ResultsContent ParseResults(std::string_view text) {
    ResultsReader reader(std::make_unique<std::istringstream>(std::string(text)));
    return ContentOf(reader);
}

ResultsContent ReadResults(const std::string& path) {
    ResultsReader reader(path);
    return ContentOf(reader);
}

std::unique_ptr<ResultsWriter> ResultsWriter::Create(const std::string& path, const TournamentIdentity& identity,
                                                     std::string* error, const Shard& shard) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = path + ": " + ErrnoReason("cannot create file");
        return nullptr;
    }
    std::unique_ptr<ResultsWriter> writer(new ResultsWriter(fd, identity));
    if (!writer->WriteLine(HeaderLine(identity, shard))) {
        if (error) *error = path + ": " + ErrnoReason("cannot write file");
        return nullptr;
    }
    return writer;
}

std::unique_ptr<ResultsWriter> ResultsWriter::Resume(const std::string& path, const ResultsContent& content,
                                                     std::string* error) {
    return Resume(path, content.identity, content.keptBytes, error);
}

std::unique_ptr<ResultsWriter> ResultsWriter::Resume(const std::string& path, const TournamentIdentity& identity,
                                                     std::size_t keptBytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(keptBytes)) != 0) {
        const std::string reason = ErrnoReason("cannot open file for writing");
        if (fd >= 0) ::close(fd);
        if (error) *error = path + ": " + reason;
        return nullptr;
    }
    return std::unique_ptr<ResultsWriter>(new ResultsWriter(fd, identity));
}

ResultsWriter::~ResultsWriter() { ::close(fd_); }

bool ResultsWriter::Append(const GameRecord& game) { return WriteLine(GameLine(game, identity_)); }

bool ResultsWriter::WriteLine(const std::string& line) {
    const std::lock_guard lock(mutex_);
    return WriteAll(fd_, line + '\n') && ::fdatasync(fd_) == 0;
}

}  // namespace dolmaro
