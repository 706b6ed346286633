// The native plovent: the program on a virtual PC of our own, shown in the
// terminal or a window, optionally recorded.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "control/program.h"
#include "native/same_file.h"
#include "native/standard_streams.h"
#include "native/visible_text.h"
#include "platform/virtual_pc/frontends/frontends.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/stream_keys.h"
#include "platform/dos_services.h"
#include "platform/virtual_pc/program/dos_arguments.h"
#include "platform/virtual_pc/program/native_options.h"
#include "platform/virtual_pc/program/settings.h"
#include "platform/virtual_pc/recorder/gif_recorder.h"

namespace {


[[noreturn]] void refuse(const std::string& why)
{
    native::print_message("plovent", why);
    std::exit(exit_error);
}

// The controlling terminal, or -1 when the process has none.
int open_controlling_terminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

// fd is a terminal, and it is the controlling terminal of this process
// (tcgetsid fails for any other terminal).
bool is_the_terminal(int fd, int tty_fd)
{
    if (tty_fd < 0 || !::isatty(fd)) return false;
    pid_t session = ::tcgetsid(fd);
    return session != -1 && session == ::getsid(0);
}

// path names the file or pipe standard input is open on.
bool is_standard_input(const std::string& path)
{
    struct stat in, named;
    return ::fstat(0, &in) == 0 && ::stat(path.c_str(), &named) == 0 && in.st_dev == named.st_dev &&
           in.st_ino == named.st_ino;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything is opened: a file of ours must never take the number
    // of a closed standard stream.
    if (!native::open_closed_standard_streams())
        refuse(std::string("cannot open /dev/null: ") + std::strerror(errno));
    if (std::optional<int> status = virtual_pc::answer_native_option(argc, argv)) return *status;

    std::string error;
    virtual_pc::settings config = virtual_pc::read_settings(virtual_pc::process_environment(), error);
    if (!error.empty()) refuse(error);

    int tty_fd = open_controlling_terminal();
    bool have_terminal = tty_fd >= 0;

    virtual_pc::machine_setup setup;
    setup.memory_kib = config.memory_kib;
    setup.clock = config.clock;
    // Redirected, standard output takes the text as on DOS, captions
    // included; PLOVENT_STDOUT=console makes it the console all the same.
    setup.stdout_is_console = config.stdout_is_console || is_the_terminal(1, tty_fd);
    setup.stderr_is_console = is_the_terminal(2, tty_fd);
    // The console is the controlling terminal; with none, standard output.
    setup.console_fd = have_terminal ? tty_fd : 1;
    setup.console_is_terminal = have_terminal;

    bool display_asked = config.display.has_value();
    virtual_pc::display_kind shown = config.display.value_or(have_terminal ? virtual_pc::display_kind::terminal : virtual_pc::display_kind::none);

    virtual_pc::front_end front;
    if (shown == virtual_pc::display_kind::terminal) {
        if (!have_terminal) {
            if (display_asked) refuse("PLOVENT_DISPLAY=terminal needs a terminal, and there is none");
        } else {
            front = virtual_pc::make_terminal_front_end(tty_fd, config.terminal, error);
            if (!front.screen && display_asked) refuse(error);
            // Unasked, a terminal that cannot show the screen still runs the
            // program; it is just not shown.
            if (!front.screen) shown = virtual_pc::display_kind::none;
        }
    } else if (shown == virtual_pc::display_kind::window) {
        front = virtual_pc::make_window_front_end(config.window, error);
        if (!front.screen) refuse(error);
    }

    std::unique_ptr<virtual_pc::display> recorder;
    if (!config.record_path.empty()) {
        // The recording replaces its file at the end: never let that be the
        // animation being played.
        if (argc > 1 && native::same_file(config.record_path, argv[1]))
            refuse("PLOVENT_RECORD names the picture file " + std::string(argv[1]) + "; record into another file");
        recorder = virtual_pc::make_gif_recorder(config.record_path, config.record_size, error);
        if (!recorder) refuse(error);
    }

    // Keys: standard input when it is a pipe or a file, unless it is the
    // picture itself (/dev/stdin, or the same pipe by name): its bytes are
    // the picture's, and a key reader would take some of them. Otherwise the
    // terminal (through the terminal front end when that shows the screen).
    if (!::isatty(0) && !(argc > 1 && is_standard_input(argv[1]))) {
        setup.key_sources.push_back(virtual_pc::make_stream_keys(0));
    } else if (!(shown == virtual_pc::display_kind::terminal && front.keys) && have_terminal) {
        if (auto keys = virtual_pc::make_terminal_keys(tty_fd, error)) setup.key_sources.push_back(std::move(keys));
    }
    if (front.keys) setup.key_sources.push_back(std::move(front.keys));
    if (front.screen) setup.displays.push_back(std::move(front.screen));
    if (recorder) setup.displays.push_back(std::move(recorder));

    char** dos_argv = virtual_pc::dos_arguments(argc, argv);

    virtual_pc::start_machine(std::move(setup));
    program_main(argc, dos_argv);
}
