// The terminal key decoder on any bytes, in reads of any size, with the
// terminal quiet or not and a reply awaited or not. Beyond not crashing:
// - once quiet with no reply awaited, nothing is left unresolved;
// - no key is character 0 with scan code 0, which the PC never gives;
// - the keys do not depend on how the bytes were split into
//   reads (for input shorter than the longest sequence held).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/terminal_key_decoder.h"

namespace {

using virtual_pc::pc_key;
using virtual_pc::terminal_key_decoder;

void check(bool condition)
{
    if (!condition) std::abort();
}

void collect(terminal_key_decoder& d, bool quiet, std::vector<pc_key>& keys)
{
    for (const pc_key& k : d.take(quiet)) {
        check(k.character != 0 || k.scan_code != 0);
        keys.push_back(k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool awaiting = in.ConsumeBool();
    const bool quiet_between_reads = in.ConsumeBool();

    // Split into reads: each read's length comes from the input too.
    std::vector<std::string> reads;
    std::string whole;
    while (in.remaining_bytes() > 0) {
        std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 64);
        reads.push_back(in.ConsumeBytesAsString(length));
        whole += reads.back();
    }

    terminal_key_decoder split;
    split.awaiting_reply(awaiting);
    std::vector<pc_key> split_keys;
    for (const std::string& r : reads) {
        split.feed(r);
        collect(split, quiet_between_reads, split_keys);
        if (quiet_between_reads && !awaiting) check(!split.has_pending());
    }
    collect(split, true, split_keys);
    if (!awaiting) check(!split.has_pending());

    if (!quiet_between_reads && whole.size() < 4096) {
        terminal_key_decoder at_once;
        at_once.awaiting_reply(awaiting);
        at_once.feed(whole);
        std::vector<pc_key> keys;
        collect(at_once, true, keys);
        check(keys == split_keys);
    }
    return 0;
}
