#include "platform/virtual_pc/frontends/terminal/terminal_query.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/virtual_pc/frontends/terminal/terminal_io.h"
#include "platform/virtual_pc/frontends/terminal/terminal_key_decoder.h"

namespace virtual_pc {

namespace {

long long monotonic_ns() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

bool terminal_query::send(std::string_view queries)
{
    if (write_terminal(fd_, queries) != io_result::ok) return false;
    if (!sent_) attributes_asked_ = reader_.attributes_seen();  // what an earlier window missed will not come
    sent_ = true;
    sent_at_ = clock::now();
    // Every query ends with the attributes, which every terminal answers.
    ++attributes_asked_;
    return true;
}

bool terminal_query::listening() const
{
    return sent_ && (clock::now() - sent_at_ < std::chrono::milliseconds(answer_window_ms) || reader_.holds_lone_start());
}

bool terminal_query::outstanding() const
{
    return sent_ && reader_.attributes_seen() < attributes_asked_ &&
           clock::now() - sent_at_ < std::chrono::milliseconds(answer_window_ms);
}

std::string terminal_query::filter(std::string_view bytes)
{
    std::string keys;
    bool held = reader_.holds_lone_start();
    if (reader_.feed(bytes, keys)) changed_ = true;
    auto now = clock::now();
    if (reader_.holds_lone_start()) {
        // A key's ESC, or an answer's start with the rest on its way: the
        // rest of an answer comes in the same write, a key's never does.
        if (!held || !bytes.empty()) held_since_ = now;
        if (now - held_since_ >= std::chrono::milliseconds(escape_timeout_ms)) reader_.release_lone_start(keys);
    }
    if (now - sent_at_ >= std::chrono::milliseconds(answer_window_ms) && !reader_.holds_lone_start()) {
        // The window is over: what comes now goes to the key decoder as it
        // is (which still never takes an answer for a key).
        reader_.drop_unfinished();
        sent_ = false;
    }
    return keys;
}

std::string terminal_query::wait_for_attributes(std::chrono::milliseconds bound)
{
    std::string keys;
    auto end = clock::now() + bound;
    while (sent_ && reader_.attributes_seen() < attributes_asked_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        std::string bytes;
        bool gone = read_terminal(fd_, bytes) == io_result::gone;
        keys += filter(bytes);
        if (gone) break;
    }
    return keys;
}

void terminal_query::discard_answers() noexcept
{
    if (!sent_) return;
    int missing = attributes_asked_ - reader_.attributes_seen();
    if (missing <= 0) return;
    sent_ = false;
    long long end_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sent_at_.time_since_epoch()).count() +
                       exit_answer_wait_ms * 1000000LL;
    // Watches for the end of each attributes answer, ESC [ ? ... c (a start
    // of one already read counts).
    int state = reader_.holds_attributes_start() ? 3 : 0;
    for (;;) {
        long long left_ns = end_ns - monotonic_ns();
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
            else if (state == 3 && c == 'c') {
                if (--missing == 0) return;
                state = 0;
            } else if (state == 3 && !((c >= '0' && c <= '9') || c == ';')) state = 0;
        }
    }
}

}  // namespace virtual_pc
