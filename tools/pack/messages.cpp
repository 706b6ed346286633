#include "messages.h"

#include <cstdio>

namespace pack {

namespace {

void append_escaped(std::string& out, unsigned char byte) {
    static const char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
}

// Length of the well-formed UTF-8 sequence at text[at] (not a C1 control,
// overlong form or surrogate), or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto b = [&](std::size_t i) { return at + i < text.size() ? (unsigned char)text[at + i] : 0u; };
    const unsigned lead = b(0);
    const auto tail = [&](std::size_t i) { return (b(i) & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!tail(1)) return 0;
        return (lead == 0xC2 && b(1) < 0xA0) ? 0 : 2;  // U+0080..U+009F are the C1 controls
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!tail(1) || !tail(2)) return 0;
        if (lead == 0xE0 && b(1) < 0xA0) return 0;  // overlong
        if (lead == 0xED && b(1) >= 0xA0) return 0;  // surrogates
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!tail(1) || !tail(2) || !tail(3)) return 0;
        if (lead == 0xF0 && b(1) < 0x90) return 0;  // overlong
        if (lead == 0xF4 && b(1) >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

std::string visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char byte = (unsigned char)text[at];
        if (byte >= 0x20 && byte < 0x7F) {
            out += char(byte);
            ++at;
        } else if (const std::size_t n = byte >= 0x80 ? utf8_length(text, at) : 0) {
            out.append(text.substr(at, n));
            at += n;
        } else {
            append_escaped(out, byte);
            ++at;
        }
    }
    return out;
}

void report(std::string_view text) {
    const std::string line = "plovent-pack: " + visible(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace pack
