// The picture file the player loads: no header, twelve frames of 120 rows of
// 128 palette indices, frame after frame, row after row, top row first.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

inline constexpr int frame_width = 128;
inline constexpr int frame_height = 120;
inline constexpr int frame_count = 12;
inline constexpr std::size_t frame_bytes = std::size_t(frame_width) * frame_height;  // 15,360
inline constexpr std::size_t picture_bytes = frame_bytes * frame_count;              // 184,320

// The player's palette shows indices 0..63 as grey levels 0..63 of the 6-bit
// DAC, so every index this tool writes is one of these.
inline constexpr int grey_levels = 64;

using frame = std::array<std::uint8_t, frame_bytes>;  // byte r * 128 + c is row r, column c
using picture = std::vector<std::uint8_t>;            // byte k * 15,360 + r * 128 + c

picture join_frames(const std::vector<frame>& frames);

}  // namespace pack
