#include "platform/virtual_pc/frontends/terminal_key_decoder.h"

#include <optional>

#include "platform/virtual_pc/text/cp437.h"

namespace virtual_pc {

namespace {

// The result of decoding at the start of the input: how many bytes the
// item took (0: incomplete, wait for more) and the key it gave, if any.
struct step {
    std::size_t used;
    std::optional<pc_key> key;
};

constexpr step incomplete{0, std::nullopt};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
key_modifiers modifiers_from_parameter(int p)
{
    key_modifiers m;
    if (p < 2) return m;
    int bits = p - 1;
    m.shift = bits & 1;
    m.alt = (bits & 2) || (bits & 8);
    m.ctrl = bits & 4;
    return m;
}

// A control character or printable ASCII byte, as typed (with Alt when it
// came after an ESC).
std::optional<pc_key> key_from_byte(std::uint8_t b, bool alt)
{
    key_modifiers mods;
    mods.alt = alt;
    switch (b) {
    case 0x0D: return pc_named_key(named_key::enter, mods);
    case 0x09: return pc_named_key(named_key::tab, mods);
    case 0x08:
    case 0x7F: return pc_named_key(named_key::backspace, mods);
    case 0x1B: return pc_named_key(named_key::escape, mods);
    case 0x00: mods.ctrl = true; return pc_character_key('2', mods);  // Ctrl+2 / Ctrl+Space
    default: break;
    }
    if (b < 0x20) {
        mods.ctrl = true;
        if (b <= 0x1A) return pc_character_key(static_cast<std::uint8_t>('a' + b - 1), mods);
        static constexpr char rest[] = {'[', '\\', ']', '^', '_'};  // 1Bh-1Fh
        return pc_character_key(static_cast<std::uint8_t>(rest[b - 0x1B]), mods);
    }
    return pc_character_key(b, mods);
}

// The key a CSI or SS3 sequence stands for: its final byte, its first
// parameter and its modifier parameter.
std::optional<pc_key> key_from_sequence(char final, int first, key_modifiers mods)
{
    switch (final) {
    case 'A': return pc_named_key(named_key::up, mods);
    case 'B': return pc_named_key(named_key::down, mods);
    case 'C': return pc_named_key(named_key::right, mods);
    case 'D': return pc_named_key(named_key::left, mods);
    case 'H': return pc_named_key(named_key::home, mods);
    case 'F': return pc_named_key(named_key::end, mods);
    case 'P': return pc_function_key(1, mods);
    case 'Q': return pc_function_key(2, mods);
    case 'R': return pc_function_key(3, mods);
    case 'S': return pc_function_key(4, mods);
    case 'Z': mods.shift = true; return pc_named_key(named_key::tab, mods);
    case 'M': return pc_named_key(named_key::enter, mods);  // keypad Enter (SS3 M)
    case '~': break;
    default: return std::nullopt;
    }
    switch (first) {  // vt220 keys: ESC [ n ~
    case 1: case 7: return pc_named_key(named_key::home, mods);
    case 2: return pc_named_key(named_key::insert, mods);
    case 3: return pc_named_key(named_key::delete_key, mods);
    case 4: case 8: return pc_named_key(named_key::end, mods);
    case 5: return pc_named_key(named_key::page_up, mods);
    case 6: return pc_named_key(named_key::page_down, mods);
    case 11: case 12: case 13: case 14: case 15: return pc_function_key(first - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return pc_function_key(first - 11, mods);
    case 23: case 24: return pc_function_key(first - 12, mods);
    default: return std::nullopt;
    }
}

// ESC [ ... : parameters 30h-3Fh, intermediates 20h-2Fh, a final 40h-7Eh.
// Sequences with a private marker (< = > ?) are replies or mouse reports.
step decode_csi(std::string_view in, bool quiet)
{
    std::size_t i = 2;
    if (i < in.size() && in[i] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (i + 1 >= in.size()) return quiet ? step{3, std::nullopt} : incomplete;
        char c = in[i + 1];
        if (c >= 'A' && c <= 'E') return {4, pc_function_key(c - 'A' + 1, {})};
        return {4, std::nullopt};
    }
    bool private_marker = i < in.size() && in[i] >= '<' && in[i] <= '?';
    int params[2] = {0, 0};
    int count = 0;
    for (; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c >= '0' && c <= '9') {
            if (count < 2 && params[count] < 1000) params[count] = params[count] * 10 + (c - '0');
        } else if (c == ';') {
            ++count;
        } else if (c >= 0x3A && c <= 0x3F) {
            // ':' sub-parameters and private markers: read past
        } else if (c >= 0x20 && c <= 0x2F) {
            // intermediate bytes
        } else if (c >= 0x40 && c <= 0x7E) {
            if (private_marker) return {i + 1, std::nullopt};
            int modifier = count >= 1 ? params[1] : 0;
            char final = static_cast<char>(c);
            if (final == 'u') {  // CSI code ; modifier u: a key by its character
                if (params[0] > 0x7E) return {i + 1, std::nullopt};
                key_modifiers mods = modifiers_from_parameter(modifier);
                if (params[0] == 27) return {i + 1, pc_named_key(named_key::escape, mods)};
                if (params[0] == 13) return {i + 1, pc_named_key(named_key::enter, mods)};
                if (params[0] == 9) return {i + 1, pc_named_key(named_key::tab, mods)};
                if (params[0] == 127) return {i + 1, pc_named_key(named_key::backspace, mods)};
                return {i + 1, pc_character_key(static_cast<std::uint8_t>(params[0]), mods)};
            }
            return {i + 1, key_from_sequence(final, params[0], modifiers_from_parameter(modifier))};
        } else {
            // Not part of a sequence: the sequence was cut off; drop what came.
            return {i, std::nullopt};
        }
    }
    if (!quiet) return incomplete;
    if (in.size() == 2) return {2, key_from_byte('[', true)};  // Alt+[
    return {in.size(), std::nullopt};
}

// ESC O x: SS3 keys (application cursor and keypad mode); an optional
// modifier digit may come first (ESC O 2 P).
step decode_ss3(std::string_view in, bool quiet)
{
    std::size_t i = 2;
    int modifier = 0;
    while (i < in.size() && in[i] >= '0' && in[i] <= '9') modifier = modifier * 10 + (in[i++] - '0');
    if (i >= in.size()) {
        if (!quiet) return incomplete;
        if (in.size() == 2) return {2, key_from_byte('O', true)};  // Alt+Shift+O
        return {in.size(), std::nullopt};
    }
    char c = in[i];
    key_modifiers mods = modifiers_from_parameter(modifier);
    if (c >= 'p' && c <= 'y') return {i + 1, pc_character_key(static_cast<std::uint8_t>('0' + c - 'p'), mods)};
    static constexpr char keypad_from[] = "jklmno";
    static constexpr char keypad_to[] = "*+,-./";
    for (int k = 0; keypad_from[k] != 0; ++k)
        if (c == keypad_from[k]) return {i + 1, pc_character_key(static_cast<std::uint8_t>(keypad_to[k]), mods)};
    return {i + 1, key_from_sequence(c, 1, mods)};
}

// UTF-8: the length of the character that starts with b, or 0 when b
// cannot start one.
std::size_t utf8_length(std::uint8_t b)
{
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// A byte of 80h or more: a UTF-8 character (shown as its CP437 byte, when
// it has one), or else an 8-bit meta key (Alt + the byte's low 7 bits).
step decode_high(std::string_view in, bool quiet)
{
    std::uint8_t b = static_cast<std::uint8_t>(in[0]);
    std::size_t n = utf8_length(b);
    bool valid = n != 0;
    for (std::size_t k = 1; valid && k < n; ++k) {
        if (k >= in.size()) {
            if (!quiet) return incomplete;
            valid = false;
            break;
        }
        valid = (static_cast<std::uint8_t>(in[k]) & 0xC0) == 0x80;
    }
    if (!valid) return {1, key_from_byte(b & 0x7F, true)};
    char32_t code = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<std::uint8_t>(in[k]) & 0x3F);
    std::optional<std::uint8_t> byte = unicode_to_cp437(code);
    if (!byte || *byte < 0x80) return {n, std::nullopt};
    return {n, pc_character_key(*byte, {})};
}

step decode_one(std::string_view in, bool quiet)
{
    std::uint8_t b = static_cast<std::uint8_t>(in[0]);
    if (b >= 0x80) return decode_high(in, quiet);
    if (b != 0x1B) return {1, key_from_byte(b, false)};
    if (in.size() == 1) return quiet ? step{1, pc_named_key(named_key::escape, {})} : incomplete;
    char next = in[1];
    if (next == '[') return decode_csi(in, quiet);
    if (next == 'O') return decode_ss3(in, quiet);
    if (next == 0x1B) return {1, pc_named_key(named_key::escape, {})};  // the first of two Escapes
    std::uint8_t nb = static_cast<std::uint8_t>(next);
    if (nb >= 0x80) return {1, pc_named_key(named_key::escape, {})};
    return {2, key_from_byte(nb, true)};  // ESC x: Alt+x
}

}  // namespace

std::vector<pc_key> terminal_key_decoder::take(bool quiet)
{
    std::vector<pc_key> keys;
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        step s = decode_one(std::string_view(pending_).substr(pos), quiet);
        if (s.used == 0) break;
        pos += s.used;
        if (s.key) keys.push_back(*s.key);
    }
    pending_.erase(0, pos);
    return keys;
}

}  // namespace virtual_pc
