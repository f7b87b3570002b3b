// Reading and writing the program's files safely: a read never throws and
// never runs away on a device or a huge file; a write either replaces the
// file whole or leaves it as it was.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace dolmaro {

// The program's files (positions, records, leagues, game databases) are far
// smaller than this; anything larger is refused rather than read into memory.
inline constexpr std::size_t kMaxFileBytes = 256u << 20;

// The line end of the text files the program writes (league files, match
// records); they are read with either line end.
inline constexpr const char* kLineEnd = "\r\n";

// The whole content of a regular file.  A folder, a device, a file that
// cannot be opened or read, or one larger than `maxBytes` gives nothing and a
// short reason in `error` ("is a folder, not a file", "cannot open file: No such
// file or directory", ...).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr,
                                         std::size_t maxBytes = kMaxFileBytes);

// Calls `write` for the content and puts it in place of `path` (the file a
// link points to).  A regular file, or a missing one, is replaced whole: the
// content goes to a temporary file beside it, is flushed to disk and renamed
// over it, and the folder is flushed too.  The file keeps its permissions; a
// new file gets the usual ones.  Where no temporary file can be made beside
// an existing file (a read-only folder), the file is written in place.
//
// Anything else (a pipe, a device, a link to one) is written in place and
// never replaced by a regular file; a pipe that nobody reads is an error.
// A file or device that this process may not write is not written.
//
// Returns false, with a short reason in `error`, when the content could not
// be written; a regular file is then left as it was.
bool WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                         std::string* error = nullptr);

// The prefix of the temporary files that a save of `path` makes beside it;
// any left over by a save that was stopped is removed by the next save of
// the same file.
std::string TemporaryFilePrefix(const std::string& fileName);

// What failed followed by the text of errno, as one line of a reason:
// "cannot open file: No such file or directory".
std::string ErrnoReason(const std::string& what);

// Writes all of `bytes` to the open file `fd`, going on after short writes
// and interruptions; false on an error.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace dolmaro
