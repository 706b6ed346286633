#include "animation/animation.h"

#include "animation/keys.h"
#include "animation/ticks.h"
#include "base/program_values.h"
#include "frames/frame_store.h"
#include "platform/far_memory.h"

namespace {

enum {
    screen_width = 320,
    fast_panel_offset = 0,
    slow_panel_offset = 160,
    steps_per_cycle = 12,
};

}  // namespace

void copy_step_frames(far_ptr* fast_source, far_ptr* slow_source, bool with_slow)
{
    far_ptr fast_destination = far_address(video_memory().segment, fast_panel_offset);
    far_ptr slow_destination = far_address(video_memory().segment, slow_panel_offset);
    for (int row = 0; row < frame_height; ++row) {
        far_copy(fast_destination, *fast_source, frame_width);
        fast_destination = far_advance(fast_destination, screen_width);
        *fast_source = far_advance(*fast_source, frame_width);
        if (with_slow) {
            far_copy(slow_destination, *slow_source, frame_width);
            slow_destination = far_advance(slow_destination, screen_width);
            *slow_source = far_advance(*slow_source, frame_width);
        }
    }
}

void run_animation()
{
    const uint16_t frame_delay = 2;
    far_ptr slow_source = frame_store;
    uint16_t slow_frame = 0;
    uint16_t cycle = 0;  // unsigned 16-bit, compared with the signed count's bit pattern
    far_ptr fast_source = frame_store;

    for (;;) {
        if (auto_mode == auto_mode_on && cycle == (uint16_t)loop_count) return;
        ++cycle;
        for (int step = 0; step < steps_per_cycle; ++step) {
            if (key_waiting() != 0) {
                on_key();
                return;
            }
            wait_ticks(frame_delay);

            bool first_step = step == 0;
            if (first_step) {
                fast_source = frame_store;
                if (slow_frame == frame_count) {
                    slow_source = frame_store;
                    slow_frame = 0;
                }
            }
            copy_step_frames(&fast_source, &slow_source, first_step);
        }
        ++slow_frame;
    }
}
