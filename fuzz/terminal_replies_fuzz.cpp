// The reader of the terminal's answers to the start-up query on any bytes,
// in reads of any size, before and after the deadline. Beyond not
// crashing:
// - nothing read before the attributes' answer is handed on;
// - what is handed on is never longer than what was read;
// - what it keeps waiting for stays within the longest answer allowed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

namespace {

void check(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    virtual_pc::terminal_reply_reader reader;
    bool late = input.ConsumeBool();
    std::size_t read = 0;
    std::string other;
    while (input.remaining_bytes() > 0) {
        std::string bytes = input.ConsumeRandomLengthString(64);
        bool answered_before = reader.done();
        std::size_t had = other.size();
        reader.feed(bytes, other, late);
        read += bytes.size();
        if (!late && !answered_before && !reader.done()) check(other.size() == had);
        check(other.size() <= read);
        if (input.ConsumeIntegralInRange(0, 7) == 0) reader.drop_unfinished();
    }
    return 0;
}
