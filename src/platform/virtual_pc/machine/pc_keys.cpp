#include "platform/virtual_pc/machine/pc_keys.h"

#include <cstring>

namespace virtual_pc {

namespace {

// Scan codes of the IBM PC keyboard (set 1, as INT 16h reports them).
constexpr std::uint8_t scan_escape = 0x01, scan_backspace = 0x0E, scan_tab = 0x0F,
                       scan_enter = 0x1C, scan_space = 0x39, scan_2 = 0x03, scan_6 = 0x07,
                       scan_minus = 0x0C, scan_equals = 0x0D;

// Alt+1 .. Alt+9, Alt+0 have scan codes of their own: 78h-81h; Alt+minus
// 82h and Alt+equals 83h.
constexpr std::uint8_t scan_alt_1 = 0x78, scan_alt_minus = 0x82, scan_alt_equals = 0x83;

struct cursor_key_codes {
    std::uint8_t plain, ctrl, alt;
};

// Grey cursor keys: plain, Ctrl and Alt scan codes (enhanced keyboard).
// Shift gives the plain code.
cursor_key_codes cursor_codes(named_key k)
{
    switch (k) {
    case named_key::home: return {0x47, 0x77, 0x97};
    case named_key::up: return {0x48, 0x8D, 0x98};
    case named_key::page_up: return {0x49, 0x84, 0x99};
    case named_key::left: return {0x4B, 0x73, 0x9B};
    case named_key::right: return {0x4D, 0x74, 0x9D};
    case named_key::end: return {0x4F, 0x75, 0x9F};
    case named_key::down: return {0x50, 0x91, 0xA0};
    case named_key::page_down: return {0x51, 0x76, 0xA1};
    case named_key::insert: return {0x52, 0x92, 0xA2};
    case named_key::delete_key: return {0x53, 0x93, 0xA3};
    default: return {0, 0, 0};
    }
}

}  // namespace

std::uint8_t pc_scan_code_of(std::uint8_t c)
{
    // The US layout, row by row: each row's keys with their unshifted and
    // shifted characters, and the scan code of the row's first key.
    struct row {
        const char* plain;
        const char* shifted;
        std::uint8_t first_scan;
    };
    static constexpr row rows[] = {
        {"1234567890-=", "!@#$%^&*()_+", 0x02},
        {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
        {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
        {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    };
    if (c == ' ') return scan_space;
    if (c == 0 || c > 0x7E) return 0;
    for (const row& r : rows) {
        if (const char* p = std::strchr(r.plain, c)) return static_cast<std::uint8_t>(r.first_scan + (p - r.plain));
        if (const char* p = std::strchr(r.shifted, c)) return static_cast<std::uint8_t>(r.first_scan + (p - r.shifted));
    }
    return 0;
}

std::optional<pc_key> pc_named_key(named_key key, key_modifiers mods)
{
    switch (key) {
    case named_key::escape:
        return mods.alt ? pc_key{0, scan_escape} : pc_key{27, scan_escape};
    case named_key::enter:
        if (mods.alt) return pc_key{0, scan_enter};
        return mods.ctrl ? pc_key{10, scan_enter} : pc_key{13, scan_enter};
    case named_key::tab:
        if (mods.alt) return pc_key{0, 0xA5};
        if (mods.ctrl) return pc_key{0, 0x94};
        return mods.shift ? pc_key{0, scan_tab} : pc_key{9, scan_tab};
    case named_key::backspace:
        if (mods.alt) return pc_key{0, scan_backspace};
        return mods.ctrl ? pc_key{0x7F, scan_backspace} : pc_key{8, scan_backspace};
    default: break;
    }
    cursor_key_codes codes = cursor_codes(key);
    if (mods.alt) return pc_key{0, codes.alt};
    if (mods.ctrl) return pc_key{0, codes.ctrl};
    return pc_key{0, codes.plain};
}

std::optional<pc_key> pc_function_key(int number, key_modifiers mods)
{
    if (number >= 1 && number <= 10) {
        // F1-F10 3Bh-44h; Shift 54h-5Dh; Ctrl 5Eh-67h; Alt 68h-71h.
        std::uint8_t base = mods.alt ? 0x68 : mods.ctrl ? 0x5E : mods.shift ? 0x54 : 0x3B;
        return pc_key{0, static_cast<std::uint8_t>(base + number - 1)};
    }
    if (number == 11 || number == 12) {
        // F11, F12 85h, 86h; Shift 87h, 88h; Ctrl 89h, 8Ah; Alt 8Bh, 8Ch.
        std::uint8_t base = mods.alt ? 0x8B : mods.ctrl ? 0x89 : mods.shift ? 0x87 : 0x85;
        return pc_key{0, static_cast<std::uint8_t>(base + number - 11)};
    }
    return std::nullopt;
}

std::optional<pc_key> pc_character_key(std::uint8_t c, key_modifiers mods)
{
    if (c > 0x7E) return pc_key{c, 0};  // no key of its own: typed as a code
    std::uint8_t scan = pc_scan_code_of(c);
    if (scan == 0) return std::nullopt;
    std::uint8_t lower = (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + 32) : c;

    if (mods.alt) {
        if (c == ' ') return pc_key{' ', scan_space};
        if (lower >= 'a' && lower <= 'z') return pc_key{0, scan};
        if (scan >= 0x02 && scan <= 0x0B) return pc_key{0, static_cast<std::uint8_t>(scan_alt_1 + scan - 0x02)};
        if (scan == scan_minus) return pc_key{0, scan_alt_minus};
        if (scan == scan_equals) return pc_key{0, scan_alt_equals};
        return pc_key{0, scan};  // Alt with other punctuation: its own scan code
    }
    if (mods.ctrl) {
        if (lower >= 'a' && lower <= 'z') return pc_key{static_cast<std::uint8_t>(lower - 'a' + 1), scan};
        switch (c) {
        case ' ': return pc_key{' ', scan_space};
        case '2': case '@': return pc_key{0, scan_2};
        case '6': case '^': return pc_key{0x1E, scan_6};
        case '-': case '_': return pc_key{0x1F, scan_minus};
        case '[': case '{': return pc_key{0x1B, scan};
        case '\\': case '|': return pc_key{0x1C, scan};
        case ']': case '}': return pc_key{0x1D, scan};
        default: return std::nullopt;
        }
    }
    return pc_key{c, scan};
}

}  // namespace virtual_pc
