// The frame store (twelve frames of 120 rows of 128 palette indices) and the
// work block, both from DOS memory, and the loader of the picture file.
#pragma once
#include <stdint.h>

#include "platform/far_memory.h"

enum {
    frame_width = 128,
    frame_height = 120,
    frame_bytes = frame_width * frame_height,  // 15,360
    frame_count = 12,
};
const int32_t frame_store_bytes = (int32_t)frame_bytes * frame_count;  // 184,320
// The work block: a screen's worth of memory (64,000 bytes, 4,000
// paragraphs) taken right after the frame store. Nothing reads or writes
// it, but the program does not start without it: it is kept so that the
// memory a run needs, and so where the memory message appears, is the same
// as the program has always asked for (a PC with room for the frames alone
// still says there is too little memory).
const int32_t work_block_bytes = 64000;

extern far_ptr frame_store;
extern far_ptr work_block;  // never used, never released

// Asks DOS for size / 16 paragraphs; null when refused.
far_ptr far_alloc(int32_t size);

// Requests the frame store, then the work block (both requests are always
// made). True when both were granted.
bool reserve_buffers();

enum load_result { load_ok, load_cannot_open, load_too_short, load_read_error };

// Opens the picture file read-only and reads its first 184,320 bytes into
// the frame store, a frame at a time through the staging buffer. On load_ok
// the file stays open and *handle is its handle. On load_too_short,
// *bytes_held is how many bytes the file had; the file is closed again on
// every failure after the open.
load_result load_frames(const char* picture_name, int16_t* handle, int32_t* bytes_held);
