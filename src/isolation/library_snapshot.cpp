#include "isolation/library_snapshot.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dolmaro {

namespace {

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) close(fd);
    }
};

std::string Hex(const unsigned char* bytes, unsigned size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Opens `path` for reading if it is a regular file of a sane size.  The
// file is opened without blocking, so a FIFO is refused at once.
int OpenLibraryFile(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    std::string reason;
    if (fd < 0)
        reason = std::strerror(errno);
    else if (fstat(fd, &status) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        reason = "not a regular file";
    else if (status.st_size > LibrarySnapshot::kMaxBytes)
        reason = "larger than " + std::to_string(LibrarySnapshot::kMaxBytes >> 20) + " MiB";
    if (reason.empty()) return fd;
    if (fd >= 0) close(fd);
    if (error) *error = path + ": " + reason;
    return -1;
}

// Reads the library at `path` to its end, copying it to `copyFd` unless
// that is -1, and returns its SHA-256 in hex.
std::optional<std::string> ReadLibrary(const std::string& path, int copyFd, std::string* error) {
    const FdCloser in{OpenLibraryFile(path, error)};
    if (in.fd < 0) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
        if (error) *error = path + ": cannot compute its SHA-256";
        return std::nullopt;
    }
    char buffer[1 << 16];
    std::int64_t total = 0;
    for (;;) {
        const ssize_t got = read(in.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) break;
        total += got;
        if (got < 0 || total > LibrarySnapshot::kMaxBytes ||
            EVP_DigestUpdate(digest.get(), buffer, static_cast<std::size_t>(got)) != 1 ||
            (copyFd >= 0 && !WriteAll(copyFd, buffer, static_cast<std::size_t>(got)))) {
            if (error) *error = path + ": cannot be read" + (got < 0 ? std::string(" (") + std::strerror(errno) + ")" : "");
            return std::nullopt;
        }
    }
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned hashSize = 0;
    if (EVP_DigestFinal_ex(digest.get(), hash, &hashSize) != 1) return std::nullopt;
    return Hex(hash, hashSize);
}

}  // namespace

std::shared_ptr<const LibrarySnapshot> LibrarySnapshot::Take(const std::string& path, std::string* error) {
    FdCloser copy{memfd_create("dolmaro-player", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
    if (copy.fd < 0) {
        if (error) *error = path + ": cannot make a private copy (" + std::strerror(errno) + ")";
        return nullptr;
    }
    std::optional<std::string> hash = ReadLibrary(path, copy.fd, error);
    if (!hash) return nullptr;
    if (fcntl(copy.fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        if (error) *error = path + ": cannot seal its private copy (" + std::strerror(errno) + ")";
        return nullptr;
    }
    const int fd = std::exchange(copy.fd, -1);
    return std::shared_ptr<const LibrarySnapshot>(new LibrarySnapshot(path, fd, std::move(*hash)));
}

LibrarySnapshot::LibrarySnapshot(std::string path, int fd, std::string sha256)
    : path_(std::move(path)), fd_(fd), sha256_(std::move(sha256)) {}

LibrarySnapshot::~LibrarySnapshot() { close(fd_); }

std::optional<std::string> HashLibraryFile(const std::string& path, std::string* error) {
    return ReadLibrary(path, -1, error);
}

}  // namespace dolmaro
