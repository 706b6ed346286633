// STEPTIME.COM: times the work of one animation step on the machine it
// runs on: the key poll and the copy of one frame into the fast panel (and,
// at step 0, of a second into the slow panel), the same calls the animation
// loop makes, repeated so that the BIOS tick count can time them.
//   STEPTIME n   runs n steps of each kind and prints the ticks they took
#include <stdint.h>

#include "animation/keys.h"
#include "base/text.h"
#include "control/program.h"
#include "frames/frame_store.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/far_memory.h"

namespace {

void write_text(const char* text) { dos_write(1, text, text_length(text)); }

void write_number(uint32_t value)
{
    char digits[12];
    write_text(format_decimal((int32_t)value, digits));
}

void copy_frame(far_ptr source, uint16_t panel_offset, bool with_slow_panel, far_ptr slow_source)
{
    far_ptr destination = far_address(0xA000, panel_offset);
    far_ptr slow_destination = far_address(0xA000, 160);
    for (int row = 0; row < frame_height; ++row) {
        far_copy(destination, source, frame_width);
        destination = far_advance(destination, 320);
        source = far_advance(source, frame_width);
        if (with_slow_panel) {
            far_copy(slow_destination, slow_source, frame_width);
            slow_destination = far_advance(slow_destination, 320);
            slow_source = far_advance(slow_source, frame_width);
        }
    }
}

// Ticks for n steps, starting just after a change of the count.
uint32_t time_steps(uint16_t n, bool first_step)
{
    int32_t start = bios_ticks();
    while (bios_ticks() == start) {
    }
    start = bios_ticks();
    far_ptr fast = frame_store;
    for (uint16_t i = 0; i < n; ++i) {
        key_waiting();
        copy_frame(fast, 0, first_step, frame_store);
        fast = far_advance(fast, 15360);
        if (i % 12 == 11) fast = frame_store;
    }
    return (uint32_t)(bios_ticks() - start);
}

}  // namespace

void program_main(int argc, char** argv)
{
    uint16_t n = 0;
    for (const char* p = argc > 1 ? argv[1] : "100"; *p >= '0' && *p <= '9'; ++p)
        n = (uint16_t)(n * 10 + (*p - '0'));
    if (!reserve_buffers()) {
        write_text("no memory\r\n");
        dos_terminate(3);
    }
    uint8_t mode = bios_video_mode();
    bios_set_video_mode(0x13);
    uint32_t other_steps = time_steps(n, false);
    uint32_t first_steps = time_steps(n, true);
    bios_set_video_mode(mode);
    write_text("steps ");
    write_number(n);
    write_text(" one-frame ");
    write_number(other_steps);
    write_text(" two-frame ");
    write_number(first_steps);
    write_text("\r\n");
    dos_terminate(0);
}
