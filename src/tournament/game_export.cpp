#include "tournament/game_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "tournament/ggf.h"
#include "tournament/wthor_writer.h"

namespace dolmaro {
namespace {

// The next id set in `ids` from `from` on; ids.size() when none is.
std::size_t NextWanted(const std::vector<bool>& ids, std::size_t from) {
    while (from < ids.size() && !ids[from]) ++from;
    return from;
}

class IdOrderedReader {
public:
    explicit IdOrderedReader(const std::vector<std::string>& files) {
        for (const std::string& file : files) readers_.push_back({std::make_unique<ResultsReader>(file), -1});
    }

    // The game `id` into `game`; false with `error` set when no file has it.
    bool Find(int id, GameRecord& game, std::string& error) {
        for (;;) {
            const auto held = held_.find(id);
            if (held != held_.end()) {
                game = std::move(held->second);
                held_.erase(held);
                return true;
            }
            Source* source = Lowest();
            if (!source) return error = "game " + std::to_string(id) + " is in no results file", false;
            if (!ReadOne(*source, id)) return error = source->reader->error(), false;
        }
    }

private:
    struct Source {
        std::unique_ptr<ResultsReader> reader;
        int lastId;  // -1 before the first game; INT_MAX at the end
    };

    Source* Lowest() {
        Source* lowest = nullptr;
        for (Source& s : readers_) {
            if (s.lastId != kEnd && (!lowest || s.lastId < lowest->lastId)) lowest = &s;
        }
        return lowest;
    }

    // Reads one game and holds it unless its id is below `wanted` (already
    // written) or held already; false on an error.
    bool ReadOne(Source& source, int wanted) {
        GameRecord game;
        if (!source.reader->Next(game)) {
            source.lastId = kEnd;
            return source.reader->ok();
        }
        source.lastId = game.id;
        if (game.id >= wanted) held_.try_emplace(game.id, std::move(game));
        return true;
    }

    static constexpr int kEnd = 0x7fffffff;
    std::vector<Source> readers_;
    std::map<int, GameRecord> held_;
};

std::size_t Count(const std::vector<bool>& ids) { return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), true)); }

bool Written(std::ostream& out) { return static_cast<bool>(out.flush()); }

bool Synced(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced;
}

}  // namespace

bool ForEachInIdOrder(const std::vector<std::string>& files, const std::vector<bool>& ids, const GameVisitor& visit,
                      std::string* error) {
    IdOrderedReader reader(files);
    std::string reason;
    GameRecord game;
    for (std::size_t id = NextWanted(ids, 0); id < ids.size(); id = NextWanted(ids, id + 1)) {
        if (!reader.Find(static_cast<int>(id), game, reason)) {
            if (error) *error = reason;
            return false;
        }
        visit(game);
    }
    return true;
}

bool WriteStreamed(const std::string& path, const std::function<bool(std::ostream&)>& write) {
    struct stat info{};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        std::ofstream out(path, std::ios::binary);
        return out && write(out) && Written(out);
    }
    const std::string target = exists ? std::filesystem::canonical(path).string() : path;
    const std::string partial = target + ".partial-" + std::to_string(::getpid());
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (exists) ::fchmod(fd, info.st_mode & 07777);
    ::close(fd);
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    const bool written = out && write(out) && Written(out);
    out.close();
    if (written && Synced(partial) && ::rename(partial.c_str(), target.c_str()) == 0) return true;
    ::unlink(partial.c_str());
    return false;
}

bool ExportGgf(const std::string& path, const TournamentIdentity& identity, const std::vector<std::string>& files,
               const std::vector<bool>& ids, std::string* error) {
    const auto name = [&](int player) { return identity.players[static_cast<std::size_t>(player)].name; };
    return WriteStreamed(path, [&](std::ostream& out) {
        return ForEachInIdOrder(files, ids, [&](const GameRecord& game) {
            out << GgfText(GgfFromRecord(game, name(game.red), name(game.green))) << '\n';
        }, error);
    });
}

bool ExportWthor(const std::string& path, const std::vector<std::string>& files, const std::vector<bool>& ids,
                 std::string* error) {
    return WriteStreamed(path, [&](std::ostream& out) {
        out << WthorHeaderBytes(Count(ids));
        return ForEachInIdOrder(files, ids, [&](const GameRecord& game) { out << WthorGameBytes(game); }, error);
    });
}

}  // namespace dolmaro
