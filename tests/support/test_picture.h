// Picture files whose frames tell themselves apart: in frame k, row r,
// column c stands (37k + 5r + 3c) mod levels. 37 is odd, so the twelve
// frames differ for 256 levels and for the 64 greys alike. Frame numbers go
// on past 11 in a longer file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plovent_test {

inline constexpr int frame_width = 128;
inline constexpr int frame_height = 120;
inline constexpr std::size_t frame_bytes = frame_width * frame_height;
inline constexpr std::size_t picture_bytes = 12 * frame_bytes;

// All 256 indices, or only the grey levels 0 to 63 of the program's
// palette, so that every pixel is seen as a grey.
inline constexpr int all_indices = 256;
inline constexpr int grey_levels = 64;

std::uint8_t picture_byte(int frame, int row, int column, int levels = all_indices);
std::string make_picture(std::size_t bytes = picture_bytes, int levels = all_indices);
// Twelve frames of it, written to a file.
void write_picture(const std::string& path, int levels = all_indices);

}  // namespace plovent_test
