// The floor of the terminal cost figures: a program that does nothing but
// sleep to each due time of the animation's steps (three BIOS ticks) and
// write 10 KB to its standard output, for as long as it is let to run.
#include <time.h>
#include <unistd.h>

#include <cstring>

int main()
{
    static char block[10 * 1024];
    std::memset(block, ' ', sizeof block);
    constexpr long step_ns = 3L * 65536 * 1000000000L / 1193180;  // three ticks: about 164.8 ms
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (;;) {
        due.tv_nsec += step_ns;
        while (due.tv_nsec >= 1000000000L) due.tv_nsec -= 1000000000L, ++due.tv_sec;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        for (std::size_t done = 0; done < sizeof block;) {
            ssize_t n = write(1, block + done, sizeof block - done);
            if (n <= 0) return 0;
            done += static_cast<std::size_t>(n);
        }
    }
}
