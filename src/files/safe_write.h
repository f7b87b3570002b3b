// Writing a file so that it is either wholly replaced or left as it was.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace dolmaro {

// Calls `write` on a temporary file beside `path` and renames it over `path`
// once everything was written and flushed.  On any failure the temporary file
// is removed, `path` is untouched and false is returned.
bool WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace dolmaro
