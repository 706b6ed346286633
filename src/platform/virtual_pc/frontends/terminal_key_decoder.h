// Turns what a terminal sends for its keys into PC key pairs: printable
// characters (UTF-8 to CP437), control characters, ESC-prefixed Alt keys,
// 8-bit meta, and the xterm-style CSI and SS3 sequences of function and
// cursor keys with their modifier parameter. Anything else a terminal might
// send (replies, mouse reports) is dropped, never taken as a key.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_pc/frontends/pc_keys.h"

namespace virtual_pc {

class terminal_key_decoder {
public:
    void feed(std::string_view bytes) { pending_.append(bytes); }

    // The keys decoded so far, in order. With quiet set (no byte has come for
    // the Escape timeout) an unfinished sequence is resolved too: a lone ESC
    // is the Escape key, "ESC [" is Alt+[, a cut UTF-8 character is meta.
    // Otherwise it waits for more bytes.
    std::vector<pc_key> take(bool quiet);

    bool has_pending() const { return !pending_.empty(); }

private:
    std::string pending_;
};

// How long a lone ESC waits for the rest of a sequence: terminals send a
// whole sequence in one write, so it arrives within a few milliseconds.
inline constexpr int escape_timeout_ms = 30;

}  // namespace virtual_pc
