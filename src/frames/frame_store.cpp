#include "frames/frame_store.h"

#include "platform/dos_services.h"

far_ptr frame_store;
far_ptr work_block;

namespace {

uint8_t staging_buffer[frame_bytes];

// Reads up to count bytes, asking again after a short delivery, so that a
// device or pipe that hands over data in pieces still fills the buffer. Stops
// at end of file. Returns the bytes delivered, or -1 on a read error.
int32_t read_fully(int16_t handle, uint8_t* buffer, uint16_t count)
{
    uint16_t got = 0;
    while (got < count) {
        int16_t n = dos_read(handle, buffer + got, (uint16_t)(count - got));
        if (n < 0) return -1;
        if (n == 0) break;
        got = (uint16_t)(got + n);
    }
    return got;
}

}  // namespace

far_ptr far_alloc(int32_t size)
{
    uint16_t segment = dos_allocate((uint16_t)(size / 16));
    return far_address(segment, 0);
}

bool reserve_buffers()
{
    frame_store = far_alloc(frame_store_bytes);
    work_block = far_alloc(work_block_bytes);
    return !far_is_null(frame_store) && !far_is_null(work_block);
}

load_result load_frames(const char* picture_name, int16_t* opened_handle, int32_t* bytes_held)
{
    int16_t handle = dos_open_read(picture_name);
    if (handle < 0) return load_cannot_open;

    int32_t total = 0;
    far_ptr write_position = frame_store;
    for (int k = 0; k < frame_count; ++k) {
        int32_t n = read_fully(handle, staging_buffer, frame_bytes);
        if (n < 0) {
            dos_close(handle);
            return load_read_error;
        }
        total += n;
        if (n < frame_bytes) {
            // Twelve frames are needed; playing the stale rest of the staging
            // buffer would show garbage, so a short file is refused.
            dos_close(handle);
            *bytes_held = total;
            return load_too_short;
        }
        // A frame may straddle a 64 KiB boundary of the store, a row never
        // does (65,536 = 512 rows), so the frame goes in row by row.
        for (int r = 0; r < frame_height; ++r) {
            far_copy_from_near(write_position, staging_buffer + r * frame_width, frame_width);
            write_position = far_advance(write_position, frame_width);
        }
    }
    *opened_handle = handle;
    return load_ok;
}
