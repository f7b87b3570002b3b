#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace dolmaro {

namespace {

void SetError(std::string* error, const char* reason) {
    if (error) *error = reason;
}

// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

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

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SetError(error, "cannot open file"), std::nullopt;
    struct stat info{};
    std::optional<std::string> content;
    if (::fstat(fd, &info) != 0) {
        SetError(error, "cannot read file");
    } else if (S_ISDIR(info.st_mode)) {
        SetError(error, "is a folder, not a file");
    } else if (!S_ISREG(info.st_mode)) {
        SetError(error, "is not a regular file");
    } else if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        SetError(error, "is too large");
    } else {
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done == bytes.size()) content = std::move(bytes);
        else SetError(error, "cannot read file");
    }
    ::close(fd);
    return content;
}

bool WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    std::error_code ignored;
    std::filesystem::path target(path);
    if (std::filesystem::is_symlink(target, ignored)) {
        const auto resolved = std::filesystem::weakly_canonical(target, ignored);
        if (!ignored) target = resolved;
    }
    std::ostringstream content;
    write(content);
    if (!content) return false;

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / ".dolmaro-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    struct stat existing{};
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, content.str()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace dolmaro
