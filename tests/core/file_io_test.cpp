// Reading and writing files: never a throw or a runaway read, never a
// half-written or re-permissioned file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "files/file_io.h"
#include "files/position_file.h"

namespace dolmaro {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) / ("dolmaro_file_io_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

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
        {(folder_ / "missing").string(), kMaxFileBytes, "cannot open file"},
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
    EXPECT_EQ(ReadPositionFile(folder_.string(), board, side), -1);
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
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++entries;
    EXPECT_EQ(entries, 2) << "the file and the link, no temporary file";
}

}  // namespace
}  // namespace dolmaro
