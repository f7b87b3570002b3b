// A private, unchangeable copy of a player library file.
//
// The file is read once, when the player is accepted, into a sealed memory
// file; every host of the player maps that copy.  Replacing or truncating
// the file on disk afterwards changes nothing for a running league.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dolmaro {

class LibrarySnapshot {
public:
    // Files larger than this are refused (no player library is near it).
    static constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

    // Reads the file at `path`.  Returns null with a one-line reason naming
    // the file in `error` when it is not a regular file (a FIFO is refused
    // without waiting for a writer), is too large or cannot be read.
    static std::shared_ptr<const LibrarySnapshot> Take(const std::string& path, std::string* error);

    ~LibrarySnapshot();
    LibrarySnapshot(const LibrarySnapshot&) = delete;
    LibrarySnapshot& operator=(const LibrarySnapshot&) = delete;

    const std::string& path() const { return path_; }
    // The sealed memory file (close-on-exec; hosts receive a duplicate).
    int fd() const { return fd_; }
    // SHA-256 of the contents, 64 lowercase hex digits.
    const std::string& sha256() const { return sha256_; }

private:
    LibrarySnapshot(std::string path, int fd, std::string sha256);
    std::string path_;
    int fd_;
    std::string sha256_;
};

// SHA-256 of a library file as 64 lowercase hex digits, with the checks of
// LibrarySnapshot::Take; nullopt with a reason in `error` when it fails.
std::optional<std::string> HashLibraryFile(const std::string& path, std::string* error);

}  // namespace dolmaro
