// The far-memory helpers over the virtual PC's address space. Real mode
// wraps an offset at 64 KiB inside its segment; a block that would run past
// the end of its segment wraps the same way here instead of reaching memory
// of another segment.
#include "platform/virtual_pc/machine/address_space.h"

#include <cstring>

#include "platform/virtual_pc/machine/machine.h"

namespace virtual_pc {
namespace {

// Large enough for FFFF:FFFF, so the helpers below index it with any far address and need no range
// check.
std::uint8_t memory[address_space_size];
bool video_changed = false;

// Both ranges exclude their end: 16 bytes from 9FFF0h stop just short of A0000h and do not count,
// 17 do.
bool touches_video(std::uint32_t start, std::uint32_t count)
{
    return start < video_memory_linear + video_memory_bytes && start + count > video_memory_linear;
}

// The sum is taken in 32 bits so that it can pass FFFFh: offset FFF0h with 10h bytes just fits,
// with 11h it wraps.
bool stays_in_segment(far_ptr p, std::uint16_t n) { return (std::uint32_t)p.offset + n <= 0x10000u; }

}  // namespace

std::uint8_t* memory_bytes() { return memory; }

std::span<std::uint8_t> address_space() { return {memory, address_space_size}; }

// Writes through this span, or through the two accessors above, do not set the changed flag; the
// writer has to call mark_video_memory_changed itself.
std::span<std::uint8_t, video_memory_bytes> video_memory_span()
{
    return std::span<std::uint8_t, video_memory_bytes>(memory + video_memory_linear, video_memory_bytes);
}

bool video_memory_changed() { return video_changed; }
void mark_video_memory_changed() { video_changed = true; }
void clear_video_memory_changed() { video_changed = false; }

}  // namespace virtual_pc

using virtual_pc::linear_address;

void far_copy(far_ptr dst, far_ptr src, uint16_t n)
{
    // Without this, an empty copy to an address inside video memory, such as A000:0010, would pass
    // touches_video and mark the screen changed.
    if (n == 0) return;
    if (virtual_pc::stays_in_segment(dst, n) && virtual_pc::stays_in_segment(src, n)) {
        // Two far blocks may overlap, even under different segments, hence memmove.
        std::memmove(virtual_pc::memory + linear_address(dst), virtual_pc::memory + linear_address(src), n);
    } else {
        for (uint16_t i = 0; i < n; ++i) {
            // The cast back to 16 bits does the wrapping: after offset FFFFh comes 0000h of the
            // same segment.
            far_ptr d = far_address(dst.segment, (uint16_t)(dst.offset + i));
            far_ptr s = far_address(src.segment, (uint16_t)(src.offset + i));
            virtual_pc::memory[linear_address(d)] = virtual_pc::memory[linear_address(s)];
        }
    }
    if (virtual_pc::touches_video(linear_address(dst), n)) virtual_pc::video_changed = true;
}

void far_copy_from_near(far_ptr dst, const void* src, uint16_t n)
{
    if (n == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(src);
    if (virtual_pc::stays_in_segment(dst, n)) {
        // memcpy requires that src does not overlap the target block in the memory array.
        std::memcpy(virtual_pc::memory + linear_address(dst), bytes, n);
    } else {
        for (uint16_t i = 0; i < n; ++i)
            virtual_pc::memory[linear_address(far_address(dst.segment, (uint16_t)(dst.offset + i)))] = bytes[i];
    }
    if (virtual_pc::touches_video(linear_address(dst), n)) virtual_pc::video_changed = true;
}

uint8_t far_read_byte(far_ptr p) { return virtual_pc::memory[linear_address(p)]; }

void far_write_byte(far_ptr p, uint8_t value)
{
    uint32_t at = linear_address(p);
    virtual_pc::memory[at] = value;
    // The flag is set even when the byte already held this value.
    if (virtual_pc::touches_video(at, 1)) virtual_pc::video_changed = true;
}
