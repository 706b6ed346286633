// 48h allocate memory. Like DOS, each block is preceded by a one-paragraph
// arena header, and the program never frees, so the pool is handed out from
// the bottom up.
#include "platform/virtual_pc/services/dos_memory.h"

#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"

namespace virtual_pc {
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

}  // namespace virtual_pc

// 48h allocate memory
uint16_t dos_allocate(uint16_t paragraphs)
{
    virtual_pc::pump();
    uint16_t segment = 0;
    std::uint32_t header = virtual_pc::next_free;
    if (header < virtual_pc::pool_end && virtual_pc::pool_end - header >= 1u + paragraphs) {
        segment = (uint16_t)(header + 1);
        virtual_pc::next_free = header + 1 + paragraphs;
    }
    if (auto* o = virtual_pc::observer()) o->allocation(paragraphs, segment);
    return segment;
}
