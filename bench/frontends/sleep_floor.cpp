// The floor of the terminal cost figures: a program that does nothing but
// sleep to each due time of the animation's steps (three BIOS ticks) and
// write 10 KB to its standard output, for as long as it is let to run.
// Given a count of bytes (at most 1 MB), it writes that many a step with
// the terminal's output processing off, as the player has it: what those
// bytes cost a program that does nothing else.
//
//   sleep_floor [bytes a step]
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    static char block[1024 * 1024];
    std::size_t bytes = 10 * 1024;
    if (argc > 1) {
        bytes = std::strtoul(argv[1], nullptr, 10);
        if (bytes > sizeof block) bytes = sizeof block;
        termios t{};
        if (tcgetattr(1, &t) == 0) {
            t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            tcsetattr(1, TCSANOW, &t);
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
            if (n <= 0) return 0;
            done += static_cast<std::size_t>(n);
        }
    }
}
