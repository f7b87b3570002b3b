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

// The whole content of a regular file.  A folder, a device, a file that
// cannot be opened or read, or one larger than `maxBytes` gives nothing and a
// short reason in `error` ("is a folder, not a file", "cannot open file", ...).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr,
                                         std::size_t maxBytes = kMaxFileBytes);

// Calls `write` for the content and puts it in place of `path`: written to a
// temporary file beside the target (the file a link points to), flushed to
// disk and renamed over it.  The file keeps its permissions; a new file gets
// the usual ones.  On any failure `path` is untouched and false is returned.
bool WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);

// Writes all of `bytes` to the open file `fd`, going on after short writes
// and interruptions; false on an error.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace dolmaro
