#include "native/utf8.h"

#include <cstdint>

namespace native {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// What a lead byte says: the sequence's length, its payload bits, and the
// range the second byte must fall in. The second byte's range is what
// rules out overlong forms (E0h, F0h), surrogates (EDh) and values past
// 10FFFFh (F4h); every later byte is a plain continuation byte, 80h-BFh.
struct lead_byte {
    std::size_t length;  // 0: cannot begin a character
    char32_t bits;
    std::uint8_t second_low, second_high;
};

lead_byte read_lead(std::uint8_t b)
{
    if (b < 0x80) return {1, b, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, b & 0x1Fu, 0x80, 0xBF};
    if (b == 0xE0) return {3, b & 0x0Fu, 0xA0, 0xBF};
    if (b == 0xED) return {3, b & 0x0Fu, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, b & 0x0Fu, 0x80, 0xBF};
    if (b == 0xF0) return {4, b & 0x07u, 0x90, 0xBF};
    if (b == 0xF4) return {4, b & 0x07u, 0x80, 0x8F};
    if (b >= 0xF1 && b <= 0xF3) return {4, b & 0x07u, 0x80, 0xBF};
    return {0, 0, 0, 0};  // 80h-C1h, F5h-FFh
}

}  // namespace

utf8_character decode_utf8(std::string_view bytes)
{
    if (bytes.empty()) return {utf8_status::truncated, 0, 0};
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const lead_byte lead = read_lead(byte(0));
    if (lead.length == 0) return {utf8_status::invalid, 1, 0};
    char32_t code = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (i == bytes.size()) return {utf8_status::truncated, bytes.size(), 0};
        const std::uint8_t b = byte(i);
        const std::uint8_t low = i == 1 ? lead.second_low : 0x80;
        const std::uint8_t high = i == 1 ? lead.second_high : 0xBF;
        if (b < low || b > high) return {utf8_status::invalid, 1, 0};
        code = (code << 6) | (b & 0x3Fu);
    }
    return {utf8_status::ok, lead.length, code};
}

void append_utf8(std::string& out, char32_t code)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = replacement_character;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace native
