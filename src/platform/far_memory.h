// Far memory: a real-mode address (segment and 16-bit offset) and the few
// operations the program uses to move bytes through it.
//
// Both backends use the same segment:offset form. On DOS it is the machine's
// own address; on the host it indexes the virtual PC's 1 MiB address space,
// so the 64 KiB segment stepping of the frame store runs, and is tested, the
// same way on both builds.
#pragma once
#include <stdint.h>

struct far_ptr {
    uint16_t offset;
    uint16_t segment;
};

inline far_ptr far_address(uint16_t segment, uint16_t offset)
{
    far_ptr p;
    p.offset = offset;
    p.segment = segment;
    return p;
}

inline bool far_is_null(far_ptr p) { return p.segment == 0 && p.offset == 0; }

// Moves p on by n bytes. When the offset carries out of 16 bits the segment
// moves on by 1000h paragraphs (64 KiB), so a block larger than a segment is
// walked as consecutive 64 KiB segments.
inline far_ptr far_advance(far_ptr p, uint16_t n)
{
    uint16_t offset = (uint16_t)(p.offset + n);
    if (offset < p.offset) p.segment = (uint16_t)(p.segment + 0x1000);
    p.offset = offset;
    return p;
}

// Video memory of mode 13h: 64,000 bytes at A000:0000.
inline far_ptr video_memory() { return far_address(0xA000, 0); }

// Block moves of n bytes (n up to 65,535). Neither side may cross the end of
// its segment: callers keep every block inside one segment.
void far_copy(far_ptr dst, far_ptr src, uint16_t n);
void far_copy_from_near(far_ptr dst, const void* src, uint16_t n);

uint8_t far_read_byte(far_ptr p);
void far_write_byte(far_ptr p, uint8_t value);
