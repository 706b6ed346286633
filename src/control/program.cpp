#include "control/program.h"

#include "animation/animation.h"
#include "base/program_values.h"
#include "base/text_stream.h"
#include "control/decimal.h"
#include "control/messages.h"
#include "frames/frame_store.h"
#include "platform/dos_services.h"
#include "screen/captions.h"
#include "screen/video_mode.h"

namespace {

enum {
    arg_picture_name = 1,
    arg_mode = 2,
    arg_program_loops = 3,
    arg_screen_text = 4,
};

}  // namespace

void end_program(int status)
{
    streams_flush();
    dos_terminate((uint8_t)(status & 0xFF));
}

void break_handler(int)
{
    dos_close(picture_file);
    exit_status = exit_key;
    set_video_mode((int16_t)saved_video_mode);
    end_program(exit_status);
}

void program_main(int argc, char** argv)
{
    streams_init();

    // The memory test comes before any argument is looked at.
    if (!reserve_buffers()) {
        report_memory_too_small();
        end_program(exit_error);
    }

    const char* picture_name = argc > arg_picture_name ? argv[arg_picture_name] : 0;
    if (picture_name == 0 || picture_name[0] == '?') {
        show_usage();
        end_program(exit_error);
    }

    int32_t bytes_held = 0;
    switch (load_frames(picture_name, &picture_file, &bytes_held)) {
    case load_ok:
        break;
    case load_cannot_open:
        report_cannot_open(picture_name);
        show_usage();
        end_program(exit_error);
    case load_too_short:
        report_short_file(picture_name, bytes_held, frame_store_bytes);
        end_program(exit_error);
    case load_read_error:
        report_read_error(picture_name);
        end_program(exit_error);
    }

    auto_mode = auto_mode_off;
    exit_status = exit_loop_count_reached;
    loop_count = 12;
    if (argc > arg_mode && argv[arg_mode][0] == 'a') auto_mode = auto_mode_on;
    if (argc > arg_program_loops) parse_decimal(argv[arg_program_loops], &loop_count);

    dos_set_break_handler(break_handler);
    // No DOS call comes between installing the handler and keeping the
    // saved mode, so the handler never finds it unset.
    saved_video_mode = set_video_mode(mode_13h);
    build_palette();

    print_captions(argc == arg_screen_text + 1 ? argv[arg_screen_text] : 0);
    recolour_bands();
    run_animation();

    dos_close(picture_file);
    set_video_mode((int16_t)saved_video_mode);
    end_program(exit_status);
}
