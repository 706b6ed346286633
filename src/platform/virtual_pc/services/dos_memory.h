// The pool of conventional memory that 48h hands out.
#pragma once
#include <cstdint>

namespace virtual_pc {

// Paragraphs 0000h-0FFFh hold the interrupt vectors, the BIOS data and DOS;
// the program's own 64 KiB block (after the start-up shrink) is
// 1000h-1FFFh; the pool is everything from 2000h up to memory_kib.
inline constexpr std::uint16_t pool_start_segment = 0x2000;

// Conventional memory ends at the video memory (640 KiB, segment A000h) at
// the most.
inline constexpr unsigned max_memory_kib = 640;

void memory_pool_reset(unsigned memory_kib);

}  // namespace virtual_pc
