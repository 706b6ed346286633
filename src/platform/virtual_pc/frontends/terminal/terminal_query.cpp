#include "platform/virtual_pc/frontends/terminal/terminal_query.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/virtual_pc/frontends/terminal/terminal_io.h"

namespace virtual_pc {

bool terminal_query::send(std::string_view queries)
{
    reader_ = terminal_reply_reader{};
    late_ = late_answers_ = false;
    open_ = write_terminal(fd_, queries) == io_result::ok;
    deadline_ = clock::now() + std::chrono::milliseconds(reply_deadline_ms);
    return open_;
}

void terminal_query::close_if_done()
{
    if (!open_) return;
    if (reader_.done() || clock::now() >= deadline_) {
        if (!reader_.done()) reader_.drop_unfinished();
        open_ = false;
        late_ = true;
    }
}

std::string terminal_query::filter(std::string_view bytes)
{
    std::string other;
    if (open_) {
        reader_.feed(bytes, other);
        close_if_done();
        return other;
    }
    if (!late_) return std::string(bytes);
    // Answers that come late or twice: the output is decided, but they
    // are still never keys.
    bool answered = reader_.done();
    reader_.feed(bytes, other, true);
    if (!answered && reader_.done()) late_answers_ = true;
    if (clock::now() >= deadline_ + std::chrono::milliseconds(late_reply_ms)) {
        reader_.drop_unfinished();
        late_ = false;
    }
    return other;
}

std::string terminal_query::wait()
{
    std::string other;
    while (open_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        int ready = left > 0 ? ::poll(&p, 1, static_cast<int>(left) + 1) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) {
            std::string bytes;
            if (read_terminal(fd_, bytes) == io_result::gone) open_ = false;
            reader_.feed(bytes, other);
        }
        if (ready <= 0) deadline_ = std::min(deadline_, clock::now());  // the deadline passed with nothing more
        close_if_done();
    }
    return other;
}

void terminal_query::discard_answers() noexcept
{
    if (!open_ && !late_) return;
    open_ = late_ = false;
    // Watches for the end of the attributes' answer, ESC [ ? ... c.
    int state = 0;
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        auto left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline_.time_since_epoch()).count() -
                       (static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        if (left_ns <= 0) return;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left_ns / 1000000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        char buffer[256];
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            if (c == '\x1b') state = 1;
            else if (state == 1) state = c == '[' ? 2 : 0;
            else if (state == 2) state = c == '?' ? 3 : 0;
            else if (state == 3 && c == 'c') return;
            else if (state == 3 && !((c >= '0' && c <= '9') || c == ';')) state = 0;
        }
    }
}

}  // namespace virtual_pc
