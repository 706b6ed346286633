// The virtual PC's real-mode memory: one byte array addressed as
// segment * 16 + offset, with mode 13h video memory at A000:0000.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/far_memory.h"
#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// FFFF:FFFF is linear 10FFEFh: 1 MiB plus the 64 KiB less 16 bytes that the
// last segments reach above it.
inline constexpr std::size_t address_space_size = 0x110000;
inline constexpr std::uint32_t video_memory_linear = 0xA0000;

inline std::uint32_t linear_address(far_ptr p) { return (std::uint32_t)p.segment * 16u + p.offset; }

std::uint8_t* memory_bytes();
// The whole address space, for whoever watches a run (tests).
std::span<std::uint8_t> address_space();
std::span<std::uint8_t, video_memory_bytes> video_memory_span();

// Set by every write that touches video memory; the presenter clears it.
bool video_memory_changed();
void mark_video_memory_changed();
void clear_video_memory_changed();

}  // namespace virtual_pc
