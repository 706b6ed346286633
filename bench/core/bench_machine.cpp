#include "bench_machine.h"

#include <cstdlib>
#include <fcntl.h>

#include "fresh_machine.h"
#include "frames/frame_store.h"
#include "platform/virtual_pc/machine/machine.h"
#include "screen/video_mode.h"

void bench_machine(bool graphics)
{
    static bool started = false;
    static bool in_graphics = false;
    if (!started) {
        virtual_pc::machine_setup setup = plovent_test::fresh_machine_setup(640, 0x50000);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        setup.stdout_fd = setup.stderr_fd = setup.console_fd = null;
        setup.stderr_is_console = true;
        virtual_pc::start_machine(std::move(setup));
        if (!reserve_buffers()) std::abort();
        started = true;
    }
    if (graphics && !in_graphics) {
        set_video_mode(mode_13h);
        build_palette();
        in_graphics = true;
    }
}
