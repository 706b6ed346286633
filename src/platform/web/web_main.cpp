// plovent in a web page: the program on the virtual PC, its screen on the
// page's canvas, its keys from the page, its picture file from the page,
// its run recorded as a GIF the page offers for download. The page hands
// over the arguments; the console (the usage text, the messages) is the
// page's message area.
#include <emscripten.h>
#include <string>
#include <vector>

#include "control/program.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/program/dos_arguments.h"
#include "platform/virtual_pc/recorder/gif_recorder.h"
#include "platform/web/canvas_display.h"
#include "platform/web/page_keys.h"

namespace {

// The run's arguments after the program's name, from the page. They are
// copied into the program's heap, not onto its stack as emscripten's own
// arguments are, so a screen text of any length fits.
EM_JS(int, page_argument_count, (), { return Module.page.arguments.length; });
EM_JS(int, page_argument_bytes, (int i), { return lengthBytesUTF8(Module.page.arguments[i]); });
EM_JS(void, page_argument, (int i, char* buffer, int size), { stringToUTF8(Module.page.arguments[i], buffer, size); });

std::string argument_from_page(int i)
{
    std::string text((std::size_t)page_argument_bytes(i) + 1, '\0');
    page_argument(i, text.data(), (int)text.size());
    text.pop_back();
    return text;
}

// The recording's size the page asks for (640 x 480, the screen's shape,
// unless it says otherwise).
EM_JS(int, page_gif_width, (), { return Module.page.gifSize ? Module.page.gifSize.width : 640; });
EM_JS(int, page_gif_height, (), { return Module.page.gifSize ? Module.page.gifSize.height : 480; });

// The page offers the two: video memory exactly, or the screen's shape.
virtual_pc::pixel_size recording_size()
{
    const virtual_pc::pixel_size asked{page_gif_width(), page_gif_height()};
    return asked == virtual_pc::video_memory_size ? asked : virtual_pc::pixel_size{640, 480};
}

EM_JS(void, page_program_ended, (int status), { Module.page.ended(status); });

// The program's end, as a process ends: the page is told the status, and
// the instance waits for good on a promise nobody keeps; the page drops it
// and starts a new one for the next run. (Exiting by emscripten's exit
// would throw through whatever page callback resumed the program last.)
EM_ASYNC_JS(void, page_wait_for_good, (), { await new Promise(() => {}); });

[[noreturn]] void end_run(std::uint8_t status)
{
    page_program_ended(status);
    page_wait_for_good();
    __builtin_unreachable();
}

}  // namespace

int main()
{
    virtual_pc::machine_setup setup;
    // Like the native build in a terminal: both standard streams are the
    // console, and the console's text goes to standard output, which the
    // page shows.
    setup.stdout_is_console = true;
    setup.stderr_is_console = true;
    setup.console_fd = 1;
    setup.console_is_terminal = true;
    setup.displays.push_back(virtual_pc::make_canvas_display());
    std::string error;
    if (auto recorder = virtual_pc::make_gif_recorder("plovent.gif", recording_size(), error)) setup.displays.push_back(std::move(recorder));
    setup.key_sources.push_back(virtual_pc::make_page_keys());
    setup.exit = end_run;

    static std::vector<std::string> arguments{"plovent"};
    static std::vector<char*> pointers;
    for (int i = 0, n = page_argument_count(); i < n; ++i) arguments.push_back(argument_from_page(i));
    for (auto& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int argc = (int)arguments.size();
    char** dos_argv = virtual_pc::dos_arguments(argc, pointers.data());

    virtual_pc::start_machine(std::move(setup));
    program_main(argc, dos_argv);
}
