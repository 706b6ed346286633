// The floor of the terminal cost figures: a program that does nothing but
// sleep to each due time of the animation's steps (three BIOS ticks) and
// write 10 KB to its standard output, for as long as it is let to run.
// Given a count of bytes (at most 1 MB), it writes that many a step with
// the terminal's output processing off, as the player has it: what those
// bytes cost a program that does nothing else.
//
//   sleep_floor [bytes a step]
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// The terminal as it was, given back when the floor is interrupted or
// ended by a signal it can catch (run by hand, it is stopped that way).
termios as_it_was{};
volatile sig_atomic_t changed = 0;  // only then is there anything to give back

void give_back(int)
{
    if (changed) tcsetattr(1, TCSANOW, &as_it_was);  // async-signal-safe
    _exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    static char block[1024 * 1024];
    std::size_t bytes = 10 * 1024;
    if (argc > 1) {
        bytes = std::strtoul(argv[1], nullptr, 10);
        if (bytes > sizeof block) bytes = sizeof block;
        if (tcgetattr(1, &as_it_was) == 0) {
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, give_back);
            termios raw = as_it_was;
            raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            changed = tcsetattr(1, TCSANOW, &raw) == 0;
        }
    }
    std::memset(block, ' ', bytes);
    constexpr long step_ns = 3L * 65536 * 1000000000L / 1193180;  // three ticks: about 164.8 ms
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (;;) {
        due.tv_nsec += step_ns;
        while (due.tv_nsec >= 1000000000L) due.tv_nsec -= 1000000000L, ++due.tv_sec;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        for (std::size_t done = 0; done < bytes;) {
            ssize_t n = write(1, block + done, bytes - done);
            if (n <= 0) give_back(0);
            done += static_cast<std::size_t>(n);
        }
    }
}
