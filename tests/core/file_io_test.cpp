// Reading and writing files: never a throw or a runaway read, never a
// half-written or re-permissioned file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "files/file_io.h"
#include "files/position_file.h"
#include "test_support.h"

namespace dolmaro {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
protected:
    testing::TempFolder temp_{"dolmaro-file-io"};
    const fs::path& folder_ = temp_.path();
};

bool WriteText(const std::string& path, const std::string& text, std::string* error = nullptr) {
    return WriteFileAtomically(path, [&](std::ostream& out) { out << text; }, error);
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileIo, ReadsOnlyRegularFilesOfASaneSize) {
    const fs::path file = folder_ / "small.txt";
    std::ofstream(file) << "abc";
    EXPECT_EQ(ReadWholeFile(file.string()), "abc");

    struct Case {
        std::string path;
        std::size_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {folder_.string(), kMaxFileBytes, "is a folder, not a file"},
        {"/dev/zero", kMaxFileBytes, "is not a regular file"},
        {(folder_ / "missing").string(), kMaxFileBytes, "cannot open file: No such file or directory"},
        {file.string(), 2, "is too large"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(ReadWholeFile(c.path, &reason, c.limit)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    // The position reader goes through the same door: a folder reads nothing.
    Board board{};
    Colour side = RED;
    std::string reason;
    EXPECT_FALSE(ReadPositionFile(folder_.string(), board, side, &reason));
    EXPECT_EQ(reason, "is a folder, not a file");
}

TEST_F(FileIo, WritesReplaceTheFileWholeKeepingItsPermissionsAndLinks) {
    const fs::path file = folder_ / "league.league";
    std::ofstream(file) << "old";
    ::chmod(file.c_str(), 0640);
    const fs::path link = folder_ / "link.league";
    fs::create_symlink(file, link);

    EXPECT_TRUE(WriteFileAtomically(link.string(), [](std::ostream& out) { out << "new"; }));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link still points at the file";
    EXPECT_EQ(ReadWholeFile(file.string()), "new");
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A failed write (here: the writer throws midway) leaves the old file and
    // no temporary file behind.
    EXPECT_THROW(WriteFileAtomically(file.string(),
                                     [](std::ostream& out) {
                                         out << "half";
                                         throw std::runtime_error("disk full");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(ReadWholeFile(file.string()), "new");
    EXPECT_FALSE(WriteFileAtomically((folder_ / "no-such-folder" / "x").string(), [](std::ostream& out) { out << 1; }));
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"league.league", "link.league"}))
        << "no temporary file";
}

// A pipe, a device or a link to one is written in place: it is never
// replaced by a regular file, and its failures are reported.
TEST_F(FileIo, WritesIntoPipesAndDevicesWithoutReplacingThem) {
    const std::string fifo = (folder_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string devNullLink = (folder_ / "null-link").string();
    fs::create_symlink("/dev/null", devNullLink);
    struct Case {
        std::string path;
        bool written;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/null", true, ""},
        {devNullLink, true, ""},
        {"/dev/full", false, "No space left on device"},
        {fifo, false, "is a pipe that nobody reads"},
    };
    for (const Case& c : cases) {
        struct stat before{};
        ASSERT_EQ(::stat(c.path.c_str(), &before), 0);
        std::string reason;
        EXPECT_EQ(WriteText(c.path, "content", &reason), c.written) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        struct stat after{};
        ASSERT_EQ(::stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.path << " is the same file";
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.path;
    }
    EXPECT_TRUE(fs::is_symlink(devNullLink));

    // A pipe that is read gets the content.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(WriteText(fifo, "through the pipe"));
    char buffer[64] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 16);
    EXPECT_STREQ(buffer, "through the pipe");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// As an ordinary user: a read-only file is not written, and a writable file
// in a read-only folder is written in place.
TEST_F(FileIo, WritesOnlyWhatMayBeWritten) {
    const std::string readOnly = temp_.Write("read-only.league", "old");
    const fs::path shut = folder_ / "shut";
    fs::create_directory(shut);
    const std::string inShut = temp_.Write("shut/league.league", "old");
    ::chmod(readOnly.c_str(), 0444);
    ::chmod(inShut.c_str(), 0644);
    for (const fs::path& p : {folder_, shut, fs::path(readOnly), fs::path(inShut)}) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(p.c_str(), testing::kNobody, testing::kNobody), 0) << p;
        }
    }
    ::chmod(shut.c_str(), 0555);

    EXPECT_EQ(testing::RunAsOrdinaryUser([&] {
                  std::string reason;
                  return !WriteText(readOnly, "new", &reason) && reason == "may not be written" ? 0 : 1;
              }),
              0);
    EXPECT_EQ(testing::ReadText(readOnly), "old");
    EXPECT_EQ(testing::RunAsOrdinaryUser([&] { return WriteText(inShut, "new") ? 0 : 1; }), 0);
    EXPECT_EQ(testing::ReadText(inShut), "new");
    EXPECT_EQ(FolderEntries(shut), std::vector<std::string>{"league.league"});
}

// A save that was stopped (the program killed midway) leaves its temporary
// file; the next save of the same file removes it, and only it.
TEST_F(FileIo, TheNextSaveRemovesTemporariesOfAStoppedOne) {
    const std::string stale = TemporaryFilePrefix("a.league") + "Xy12Zq";
    const std::string others = TemporaryFilePrefix("b.league") + "Xy12Zq";
    temp_.Write(stale, "half");
    temp_.Write(others, "half");
    EXPECT_TRUE(WriteText(temp_ / "a.league", "whole"));
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{others, "a.league"}));
    EXPECT_EQ(stale.rfind(".a.league.", 0), 0u) << "recognisably named after its file";
}

}  // namespace
}  // namespace dolmaro
