#include "players/player_library.h"

#include <dlfcn.h>

#include <utility>

namespace dolmaro {

namespace {

template <typename Function>
Function LookUp(void* handle, const char* name) {
    return reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

std::shared_ptr<const PlayerLibrary> PlayerLibrary::Load(const std::string& path, std::string* error) {
    // A bare file name is taken from the current folder, never looked up on
    // the system's library search path.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error) {
            const char* reason = dlerror();
            *error = reason ? reason : path + ": cannot be loaded";
        }
        return nullptr;
    }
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
    return missing.empty() ? "" : path_ + ": not a player library (missing export " + missing + ")";
}

std::string PlayerLibrary::PlayerName() const {
    const char* name = entryPoints_.getPlayerInfo ? entryPoints_.getPlayerInfo() : nullptr;
    return name ? name : "";
}

LibraryRef LoadPlayer(const std::string& path, std::string* error) {
    LibraryRef library = PlayerLibrary::Load(path, error);
    if (library && !library->IsPlayer()) {
        if (error) *error = library->WhyNotPlayer();
        return nullptr;
    }
    return library;
}

}  // namespace dolmaro
