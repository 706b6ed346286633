// Turns what a terminal sends for its keys into PC key pairs: printable
// characters (UTF-8 to CP437), control characters, ESC-prefixed Alt keys,
// 8-bit meta, and the xterm-style CSI and SS3 sequences of function and
// cursor keys with their modifier parameter.
//
// Every key gives a pair, as every key does on the PC: a character with no
// CP437 form, and a sequence this decoder does not know, give unknown_key.
// What a terminal sends that is not a key never gives one: replies to
// queries (device attributes, cursor position and status reports, window
// reports, and every DCS, OSC, APC, PM and SOS string such as the kitty
// graphics and XTVERSION replies), mouse reports (X10, SGR, urxvt) and
// focus reports.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_pc/machine/pc_keys.h"

namespace virtual_pc {

class terminal_key_decoder {
public:
    void feed(std::string_view bytes) { pending_.append(bytes); }

    // The keys decoded so far, in order. With quiet set (no byte has come for
    // the Escape timeout) an unfinished sequence is resolved too: a lone ESC
    // is the Escape key, "ESC [" is Alt+[, a cut UTF-8 character is meta, a
    // string that never ended is the Alt key of its introducer. Otherwise it
    // waits for more bytes.
    std::vector<pc_key> take(bool quiet);

    bool has_pending() const { return !pending_.empty(); }

    // Set while the program waits for the terminal's reply to a query, and
    // cleared once it has come (or given up on). While set:
    //  - CSI row;column R is a cursor position report, even where it reads
    //    as F3 with a modifier (CSI 1;2R is also Shift+F3); when not set,
    //    only a report that cannot be a key is taken as one;
    //  - an unfinished sequence is never resolved by quiet: a slow reply
    //    waits for its end, and a key typed meanwhile waits with it;
    //  - a sequence cut short by a stray byte is taken as part of a reply.
    void awaiting_reply(bool awaiting) { awaiting_ = awaiting; }

private:
    std::string pending_;
    bool awaiting_ = false;
    bool in_long_string_ = false;  // skipping a string too long to hold until its end
};

// How long a lone ESC waits for the rest of a sequence: terminals send a
// whole sequence in one write, so it arrives within a few milliseconds.
inline constexpr int escape_timeout_ms = 30;

}  // namespace virtual_pc
