// The far-memory helpers over the virtual PC's address space. Real mode
// wraps an offset at 64 KiB inside its segment; a block that would run past
// the end of its segment wraps the same way here instead of reaching memory
// of another segment.
#include "platform/host/address_space.h"

#include <cstring>

#include "platform/host/machine.h"

namespace vpc {
namespace {

std::uint8_t memory[address_space_size];
bool video_changed = false;

bool touches_video(std::uint32_t start, std::uint32_t count)
{
    return start < video_memory_linear + video_memory_bytes && start + count > video_memory_linear;
}

bool stays_in_segment(far_ptr p, std::uint16_t n) { return (std::uint32_t)p.offset + n <= 0x10000u; }

}  // namespace

std::uint8_t* memory_bytes() { return memory; }

std::span<std::uint8_t> address_space() { return {memory, address_space_size}; }

std::span<std::uint8_t, video_memory_bytes> video_memory_span()
{
    return std::span<std::uint8_t, video_memory_bytes>(memory + video_memory_linear, video_memory_bytes);
}

bool video_memory_changed() { return video_changed; }
void mark_video_memory_changed() { video_changed = true; }
void clear_video_memory_changed() { video_changed = false; }

}  // namespace vpc

using vpc::linear_address;

void far_copy(far_ptr dst, far_ptr src, uint16_t n)
{
    if (n == 0) return;
    if (vpc::stays_in_segment(dst, n) && vpc::stays_in_segment(src, n)) {
        std::memmove(vpc::memory + linear_address(dst), vpc::memory + linear_address(src), n);
    } else {
        for (uint16_t i = 0; i < n; ++i) {
            far_ptr d = far_address(dst.segment, (uint16_t)(dst.offset + i));
            far_ptr s = far_address(src.segment, (uint16_t)(src.offset + i));
            vpc::memory[linear_address(d)] = vpc::memory[linear_address(s)];
        }
    }
    if (vpc::touches_video(linear_address(dst), n)) vpc::video_changed = true;
}

void far_copy_from_near(far_ptr dst, const void* src, uint16_t n)
{
    if (n == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(src);
    if (vpc::stays_in_segment(dst, n)) {
        std::memcpy(vpc::memory + linear_address(dst), bytes, n);
    } else {
        for (uint16_t i = 0; i < n; ++i)
            vpc::memory[linear_address(far_address(dst.segment, (uint16_t)(dst.offset + i)))] = bytes[i];
    }
    if (vpc::touches_video(linear_address(dst), n)) vpc::video_changed = true;
}

uint8_t far_read_byte(far_ptr p) { return vpc::memory[linear_address(p)]; }

void far_write_byte(far_ptr p, uint8_t value)
{
    uint32_t at = linear_address(p);
    vpc::memory[at] = value;
    if (vpc::touches_video(at, 1)) vpc::video_changed = true;
}
