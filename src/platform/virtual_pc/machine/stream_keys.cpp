/*
 * Turns waiting bytes of a descriptor into keys, at most 256 a poll, and leaves the rest for the
 * next poll.
 */
#include "platform/virtual_pc/machine/stream_keys.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace virtual_pc {
namespace {

constexpr unsigned char ctrl_c = 0x03;

class stream_keys final : public key_source {
public:
    explicit stream_keys(int fd) : fd_(fd) {}

    void poll(key_sink& sink) override
    {
        if (ended_) return;
        pollfd p{fd_, POLLIN, 0};
        // The timeout of 0 keeps the machine running while a pipe is silent.
        if (::poll(&p, 1, 0) <= 0) return;  // nothing has arrived yet
        unsigned char bytes[256];
        ssize_t n = ::read(fd_, bytes, sizeof bytes);
        // Interrupted or empty reads are no end; the next poll tries again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // 0 is the end of the input; other errors end the source too, for good.
        if (n <= 0) {
            ended_ = true;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == ctrl_c) sink.raise_break();
            else sink.push_key(bytes[i], 0);
        }
    }

    bool exhausted() const override { return ended_; }

private:
    int fd_;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<key_source> make_stream_keys(int fd) { return std::make_unique<stream_keys>(fd); }

}  // namespace virtual_pc
