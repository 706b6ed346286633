// The reader of the terminal's answers on any bytes, in reads of any size.
// Beyond not crashing:
// - what is handed on as keys is never longer than what was read;
// - on input made of keys and answers (well formed, garbled, endless, in
//   any order), the keys handed on are exactly the keys, in order: no
//   answer, and no byte of one, ever becomes a key, and no key is lost.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"
#include "platform/virtual_pc/frontends/terminal/tmux_question.h"

namespace {

void check(bool condition)
{
    if (!condition) std::abort();
}

bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool ends_anything(char c) { return c == '\x1b' || c == '\x07' || c == '\x18' || c == '\x1a'; }

// Keys as a terminal sends them: bytes, with every ESC the start of a
// whole key sequence that no answer starts with.
std::string keys_from(FuzzedDataProvider& input)
{
    std::string keys;
    for (char c : input.ConsumeRandomLengthString(16)) {
        if (c == '\x1b') keys += input.ConsumeBool() ? "\x1bOA" : "\x1b[1;5B";
        else keys += c;
    }
    return keys;
}

// An answer: an introducer, a body of any length (garbled or not), an end.
std::string answer_from(FuzzedDataProvider& input)
{
    static const char* const introducers[] = {"\x1b[?", "\x1bP", "\x1b_", "\x1b]", "\x1b^", "\x1bX"};
    std::size_t kind = input.ConsumeIntegralInRange<std::size_t>(0, 5);
    bool csi = kind == 0;
    std::string piece = input.ConsumeRandomLengthString(24), body;
    for (char c : piece)
        if (!ends_anything(c) && !(csi && is_final(static_cast<unsigned char>(c)))) body += c;
    std::string answer = introducers[kind];
    for (int n = input.ConsumeIntegralInRange(1, 40); n > 0; --n) answer += body;
    int end = input.ConsumeIntegralInRange(0, 3);
    if (end == 0) answer += '\x18';  // cancelled
    else if (csi) answer += static_cast<char>(input.ConsumeIntegralInRange(0x40, 0x7E));
    else answer += end == 1 ? "\x07" : "\x1b\\";
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    {
        // What tmux answers of its pane: any text leaves a sane identity.
        virtual_pc::terminal_identity id;
        id.outer_pixels = virtual_pc::terminal_pixels::kitty;
        virtual_pc::take_tmux_answer(std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096)), id);
        check(id.pane_left >= 0 && id.pane_left <= 65535 && id.pane_top >= 0 && id.pane_top <= 65535);
    }
    virtual_pc::terminal_reply_reader reader;
    std::string handed_on;
    if (input.ConsumeBool()) {
        // Any bytes at all.
        std::size_t read = 0;
        while (input.remaining_bytes() > 0) {
            std::string bytes = input.ConsumeRandomLengthString(64);
            reader.feed(bytes, handed_on);
            read += bytes.size();
            if (input.ConsumeIntegralInRange(0, 7) == 0) reader.release_lone_start(handed_on);
            if (input.ConsumeIntegralInRange(0, 7) == 0) reader.drop_unfinished();
            check(handed_on.size() <= read);
        }
        return 0;
    }
    // Keys and answers interleaved, read in pieces of any size.
    std::string stream, keys;
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            std::string k = keys_from(input);
            keys += k;
            stream += k;
        } else stream += answer_from(input);
    }
    if (!keys.empty() && keys.back() != '\x1b' && data[0] & 1) {
        keys += '\x1b';  // a lone Escape at the very end
        stream += '\x1b';
    }
    for (std::size_t at = 0, step = 1 + size % 97; at < stream.size(); at += step)
        reader.feed(std::string_view(stream).substr(at, step), handed_on);
    reader.release_lone_start(handed_on);
    check(handed_on == keys);
    return 0;
}
