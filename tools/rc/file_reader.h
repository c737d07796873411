#pragma once
// Reading a script, a header or a data file whole. Anything but a regular
// file the compiler can read is refused with the reason, so that the
// caller reports it at the line that named the file.

#include <filesystem>
#include <optional>
#include <string>

namespace ovira::rc {

// The file's bytes; nothing when it cannot be read, with `why` set to
// "it is a folder", "permission denied", "it is not a regular file" or
// the host's reason, and empty when the file does not exist.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                                         std::string& why);

}  // namespace ovira::rc
