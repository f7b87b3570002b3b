#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace dolmaro {

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// The reason for the failure in errno, worded for a message.
std::string SystemReason() {
    switch (errno) {
        case EACCES:
        case EPERM: return "may not be written";
        case ENXIO: return "is a pipe that nobody reads";
        case ENOENT: return "its folder does not exist";
        default: return std::strerror(errno);
    }
}



// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a link (or a chain of them) names; the path itself otherwise.
std::string FollowLinks(const std::string& path) {
    std::error_code failed;
    if (!std::filesystem::is_symlink(path, failed)) return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, failed);
    return failed ? path : resolved.string();
}

// Flushes a folder's entries to disk, so that a rename in it lasts.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Removes what saves of `name` that were stopped midway left in `folder`.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
    const std::string prefix = TemporaryFilePrefix(name);
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string other = entry.path().filename().string();
        if (other.size() == prefix.size() + 6 && other.compare(0, prefix.size(), prefix) == 0) {
            std::filesystem::remove(entry.path(), failed);
        }
    }
}

// Writes into the existing file or device at `path`, which is never created,
// truncated first or replaced.  A regular file is cut to the new length and
// flushed to disk.  A pipe without a reader fails at once instead of waiting.
bool WriteInPlace(const std::string& path, const std::string& bytes, bool regular, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(error, SystemReason());
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool written = WriteAll(fd, bytes);
    if (written && regular) written = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
    const std::string reason = written ? std::string() : SystemReason();
    const bool closed = ::close(fd) == 0;
    if (!written) return Fail(error, reason);
    return closed || Fail(error, SystemReason());
}

// Writes a temporary file beside `target` and renames it over the target.
// `existing` describes the target, or is null when there is none.
bool WriteReplacing(const std::string& target, const std::string& bytes, const struct stat* existing,
                    std::string* error) {
    const std::filesystem::path path(target);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    RemoveStaleTemporaries(folder, path.filename().string());
    std::string temporary = (folder / (TemporaryFilePrefix(path.filename().string()) + "XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        // A folder this user may not write to: an existing file can still be
        // written in place.  Other failures (a full disk) leave it alone.
        if (existing && (errno == EACCES || errno == EPERM)) return WriteInPlace(target, bytes, true, error);
        return Fail(error, SystemReason());
    }
    if (existing && ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        // Only root may give a file away; the file then becomes this user's.
    }
    bool ok = ::fchmod(fd, existing ? (existing->st_mode & 07777) : NewFileMode()) == 0 && WriteAll(fd, bytes) &&
              ::fsync(fd) == 0;
    std::string reason = ok ? std::string() : SystemReason();
    if (::close(fd) != 0 && ok) ok = false, reason = SystemReason();
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false, reason = SystemReason();
    if (!ok) {
        std::remove(temporary.c_str());
        return Fail(error, reason);
    }
    SyncFolder(folder.string());
    return true;
}

}  // namespace

std::string ErrnoReason(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string TemporaryFilePrefix(const std::string& fileName) {
    // Kept short enough that the temporary's name stays within a folder entry's limit.
    std::string prefix(1, '.');
    prefix.append(fileName, 0, 200);
    return prefix + ".dolmaro-";
}

namespace {

// The next `size` bytes of the open file `fd`, or nothing with the reason in `error`.
std::optional<std::string> ReadBytes(int fd, std::size_t size, std::string* error) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, ErrnoReason("cannot read file")), std::nullopt;
        if (n == 0) return Fail(error, "cannot read file: it became shorter"), std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(error, ErrnoReason("cannot open file")), std::nullopt;
    struct stat info{};
    std::optional<std::string> content;
    if (::fstat(fd, &info) != 0) {
        Fail(error, ErrnoReason("cannot read file"));
    } else if (S_ISDIR(info.st_mode)) {
        Fail(error, "is a folder, not a file");
    } else if (!S_ISREG(info.st_mode)) {
        Fail(error, "is not a regular file");
    } else if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        Fail(error, "is too large");
    } else {
        content = ReadBytes(fd, static_cast<std::size_t>(info.st_size), error);
    }
    ::close(fd);
    return content;
}

bool WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                         std::string* error) {
    std::ostringstream content;
    write(content);
    if (!content) return Fail(error, "the content could not be made");
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return Fail(error, SystemReason());
        return WriteReplacing(FollowLinks(path), content.str(), nullptr, error);
    }
    if (S_ISDIR(info.st_mode)) return Fail(error, "is a folder, not a file");
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Fail(error, SystemReason());
    if (!S_ISREG(info.st_mode)) return WriteInPlace(path, content.str(), false, error);
    return WriteReplacing(FollowLinks(path), content.str(), &info, error);
}

}  // namespace dolmaro
