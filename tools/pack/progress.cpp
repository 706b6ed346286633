#include "progress.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace pack {

namespace {

using progress_clock = std::chrono::steady_clock;
constexpr auto quiet_time = std::chrono::milliseconds(500);  // short work shows nothing
constexpr auto update_gap = std::chrono::milliseconds(100);  // a terminal need not see every frame

// A timer thread shows the line when the quiet time is over, even while a
// single large image is still being decoded; after that the work's own
// updates write it. One lock keeps the two from writing at once.
struct progress_state {
    std::mutex lock;
    std::condition_variable wake;
    std::thread timer;
    bool started = false, showing = false, ended = false;
    std::string text;             // the line, "" before the first frame
    std::size_t shown_width = 0;  // of what is on the terminal's line
    progress_clock::time_point written;

    // A run that ends without end_progress (exit from elsewhere) still
    // stops the timer: a running thread must not be destroyed.
    ~progress_state()
    {
        {
            const std::lock_guard hold(lock);
            ended = true;
        }
        wake.notify_all();
        if (timer.joinable()) timer.join();
    }
};

progress_state& state()
{
    static progress_state s;
    return s;
}

void put(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }

// Each write starts at the line's start and covers a longer line before it.
void write_line(progress_state& s)
{
    put("\r" + s.text + std::string(s.shown_width > s.text.size() ? s.shown_width - s.text.size() : 0, ' '));
    s.shown_width = std::max(s.shown_width, s.text.size());
    s.written = progress_clock::now();
}

}  // namespace

void start_progress()
{
    progress_state& s = state();
    if (s.started || !::isatty(STDERR_FILENO)) return;
    s.started = true;
    s.timer = std::thread([&s] {
        std::unique_lock hold(s.lock);
        if (s.wake.wait_for(hold, quiet_time, [&] { return s.ended; })) return;
        s.showing = true;
        if (!s.text.empty()) write_line(s);
    });
}

void show_progress(long long n, long long total)
{
    progress_state& s = state();
    if (!s.started) return;
    const std::lock_guard hold(s.lock);
    if (s.ended) return;
    s.text = "plovent-pack: frame " + std::to_string(n) + " of " + std::to_string(total);
    if (s.showing && progress_clock::now() - s.written >= update_gap) write_line(s);
}

void end_progress()
{
    progress_state& s = state();
    if (!s.started) return;
    {
        const std::lock_guard hold(s.lock);
        if (s.ended) return;
        s.ended = true;
        if (s.shown_width) put("\r" + std::string(s.shown_width, ' ') + "\r");
    }
    s.wake.notify_all();
    if (s.timer.joinable()) s.timer.join();
}

}  // namespace pack
