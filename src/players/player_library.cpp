#include "players/player_library.h"

#include "common/bot_text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <utility>

namespace dolmaro {

namespace {

template <typename Function>
Function LookUp(void* handle, const char* name) {
    return reinterpret_cast<Function>(dlsym(handle, name));
}

// Handles ever given to a PlayerLibrary.  Libraries stay mapped once loaded
// (see Open), so a handle listed here still holds the global variables its
// earlier holders left.
std::mutex loadedHandlesMutex;
std::set<void*> loadedHandles;

// RTLD_NODELETE keeps a library's code mapped after the last holder lets
// go: a thread that a bot left running (called in this process) then never
// runs into unmapped memory.
void* Open(const std::string& file, std::string* error) {
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr && error) {
        const char* reason = dlerror();
        *error = reason ? reason : file + ": cannot be loaded";
    }
    return handle;
}

// Loads a private copy of the file.  The loader maps a file only once per
// process, so a player loaded a second time (the same bot on both sides, or
// added twice to a league, or chosen again after it was let go) would share
// its global variables with the first: the second InitGame would overwrite
// the first side's colour.  A copy has globals of its own.  The copy is
// unlinked as soon as it is mapped.
void* OpenPrivateCopy(const std::string& file) {
    const char* folder = std::getenv("TMPDIR");
    std::string copy = std::string(folder && *folder ? folder : "/tmp") + "/dolmaro-player-XXXXXX.so";
    const int fd = mkstemps(copy.data(), 3);
    if (fd < 0) return nullptr;
    close(fd);
    bool copied = false;
    {
        std::ifstream in(file, std::ios::binary);
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        copied = in && out && (out << in.rdbuf()) && out.flush();
    }
    void* handle = copied ? Open(copy, nullptr) : nullptr;
    unlink(copy.c_str());
    return handle;
}

}  // namespace

std::shared_ptr<const PlayerLibrary> PlayerLibrary::Load(const std::string& path, std::string* error) {
    // A bare file name is taken from the current folder, never looked up on
    // the system's library search path.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = Open(file, error);
    if (handle == nullptr) return nullptr;
    std::lock_guard lock(loadedHandlesMutex);
    if (loadedHandles.contains(handle)) {
        // When no private copy can be made (no writable temporary folder, or
        // one that may not hold programs), the instance already loaded is
        // shared: the player still plays, as it would have to on a system
        // that maps a file once.
        if (void* copy = OpenPrivateCopy(file)) {
            dlclose(handle);
            handle = copy;
        }
    }
    loadedHandles.insert(handle);
    return std::shared_ptr<const PlayerLibrary>(new PlayerLibrary(handle, path));
}

PlayerLibrary::PlayerLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {
    if (handle_ == nullptr) return;
    entryPoints_.initGame = LookUp<InitGameFunction>(handle_, "InitGame");
    entryPoints_.makeMove = LookUp<MakeMoveFunction>(handle_, "MakeMove");
    entryPoints_.getPlayerInfo = LookUp<GetPlayerInfoFunction>(handle_, "GetPlayerInfo");
    entryPoints_.getEvaluationText = LookUp<GetEvaluationTextFunction>(handle_, "GetEvaluationText");
}

std::shared_ptr<const PlayerLibrary> PlayerLibrary::InProcess(const PlayerEntryPoints& entryPoints) {
    std::shared_ptr<PlayerLibrary> library(new PlayerLibrary(nullptr, "(in-process player)"));
    library->entryPoints_ = entryPoints;
    return library;
}

// The library stays mapped (RTLD_NODELETE) but is no longer reachable.
PlayerLibrary::~PlayerLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool PlayerLibrary::IsPlayer() const {
    return entryPoints_.initGame && entryPoints_.makeMove && entryPoints_.getPlayerInfo;
}

std::string PlayerLibrary::WhyNotPlayer() const {
    std::string missing;
    const std::pair<bool, const char*> required[] = {
        {entryPoints_.initGame != nullptr, "InitGame"},
        {entryPoints_.makeMove != nullptr, "MakeMove"},
        {entryPoints_.getPlayerInfo != nullptr, "GetPlayerInfo"},
    };
    for (const auto& [found, name] : required) {
        if (found) continue;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    }
    return missing.empty() ? "" : NotAPlayerReason(path_, missing);
}

std::string PlayerLibrary::PlayerName() const {
    return SafeBotText(entryPoints_.getPlayerInfo ? entryPoints_.getPlayerInfo() : nullptr);
}

LibraryRef LoadPlayerLibrary(const std::string& path, std::string* error, bool* notAPlayer) {
    LibraryRef library = PlayerLibrary::Load(path, error);
    if (library && !library->IsPlayer()) {
        if (error) *error = library->WhyNotPlayer();
        if (notAPlayer) *notAPlayer = true;
        return nullptr;
    }
    return library;
}

std::string NotAPlayerReason(const std::string& path, const std::string& missingExports) {
    return path + ": not a player library (missing export " + missingExports + ")";
}

}  // namespace dolmaro
