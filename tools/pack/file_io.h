// Whole-file reads and all-or-nothing writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

using bytes = std::vector<std::uint8_t>;

// Reads a whole file; a missing or unreadable file is a bad input.
bytes read_whole_file(const std::string& path);

// Writes to a temporary file beside `path` and renames it over `path` only
// once every byte is on disk, so a failed run never leaves a half-written
// file under the final name (and an existing file stays as it was).
void write_file_atomically(const std::string& path, const bytes& data);

}  // namespace pack
