// 48h allocate memory. Like DOS, each block is preceded by a one-paragraph
// arena header, and the program never frees, so the pool is handed out from
// the bottom up.
#include "platform/host/dos_memory.h"

#include "platform/dos_services.h"
#include "platform/host/machine_hooks.h"

namespace vpc {
namespace {

std::uint32_t next_free = pool_start_segment;  // paragraph of the next arena header
std::uint32_t pool_end = pool_start_segment;   // first paragraph past the pool

}  // namespace

void memory_pool_reset(unsigned memory_kib)
{
    if (memory_kib > max_memory_kib) memory_kib = max_memory_kib;
    pool_end = memory_kib * 64u;  // 64 paragraphs of 16 bytes a KiB
    next_free = pool_start_segment;
}

}  // namespace vpc

// 48h allocate memory
uint16_t dos_allocate(uint16_t paragraphs)
{
    vpc::pump();
    uint16_t segment = 0;
    std::uint32_t header = vpc::next_free;
    if (header < vpc::pool_end && vpc::pool_end - header >= 1u + paragraphs) {
        segment = (uint16_t)(header + 1);
        vpc::next_free = header + 1 + paragraphs;
    }
    if (auto* o = vpc::observer()) o->allocation(paragraphs, segment);
    return segment;
}
