#include "platform/virtual_pc/frontends/terminal/terminal_key_decoder.h"

#include <algorithm>
#include <optional>

#include "native/utf8.h"
#include "native/cp437.h"

namespace virtual_pc {

namespace {

constexpr char escape = 0x1B, bell = 0x07, cancel = 0x18, substitute = 0x1A;

// The longest unfinished sequence held while waiting for its end. Replies
// are a few dozen bytes; anything longer is resolved (or, for a string,
// skipped to its end) rather than held without bound.
constexpr std::size_t longest_sequence = 4096;

// Numbers in a sequence stop growing here, so that no run of digits can
// overflow; every parameter that means something is below it.
constexpr std::uint32_t largest_parameter = 0x110000;

// What the decoder is told besides the bytes.
struct context {
    bool quiet;     // no more bytes will come for now
    bool awaiting;  // a reply to a query is awaited
};

// The result of decoding at the start of the input: how many bytes the
// item took (0: incomplete, wait for more) and the key it gave, if any.
struct step {
    std::size_t used;
    std::optional<pc_key> key;
};

constexpr step incomplete{0, std::nullopt};

step key_step(std::size_t used, std::optional<pc_key> key) { return {used, key}; }
// Bytes a terminal sent on its own (a reply, a report): no key.
step reply_step(std::size_t used) { return {used, std::nullopt}; }

void add_digit(std::uint32_t& number, char digit)
{
    number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(digit - '0'), largest_parameter);
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
key_modifiers modifiers_from_parameter(std::uint32_t p)
{
    key_modifiers m;
    if (p < 2 || p >= largest_parameter) return m;
    std::uint32_t bits = p - 1;
    m.shift = bits & 1;
    m.alt = (bits & 2) || (bits & 8);
    m.ctrl = bits & 4;
    return m;
}

// A control character or printable ASCII byte, as typed (with Alt when it
// came after an ESC). None only where the PC keyboard gives nothing.
std::optional<pc_key> key_from_byte(std::uint8_t b, key_modifiers mods)
{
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

std::optional<pc_key> key_from_byte(std::uint8_t b, bool alt)
{
    key_modifiers mods;
    mods.alt = alt;
    return key_from_byte(b, mods);
}

// A typed Unicode character: its CP437 byte, typed by code. A character
// whose CP437 form is a control byte (the PC's glyphs for 01h-1Fh) is not
// typed as that byte, which could be taken for Ctrl-C.
pc_key key_from_character(char32_t c)
{
    std::optional<std::uint8_t> byte = unicode_to_cp437(c);
    if (!byte || *byte < 0x80) return unknown_key;
    return pc_key{*byte, 0};
}

// A key given by its character code (CSI code;modifier u, and xterm's
// CSI 27;modifier;code ~).
std::optional<pc_key> key_from_code(std::uint32_t code, key_modifiers mods)
{
    if (code < 0x80) {
        if (code < 0x20 || code == 0x7F) return key_from_byte(static_cast<std::uint8_t>(code), mods);
        return pc_character_key(static_cast<std::uint8_t>(code), mods);
    }
    if (code > 0x10FFFF) return unknown_key;
    return key_from_character(code);
}

// The key a CSI or SS3 sequence stands for: its final byte, its first
// parameter and its modifier parameter.
pc_key key_from_sequence(char final, std::uint32_t first, key_modifiers mods)
{
    auto named = [&](named_key k) { return pc_named_key(k, mods).value_or(unknown_key); };
    auto function = [&](int n) { return pc_function_key(n, mods).value_or(unknown_key); };
    switch (final) {
    case 'A': return named(named_key::up);
    case 'B': return named(named_key::down);
    case 'C': return named(named_key::right);
    case 'D': return named(named_key::left);
    case 'H': return named(named_key::home);
    case 'F': return named(named_key::end);
    case 'P': return function(1);
    case 'Q': return function(2);
    case 'R': return function(3);
    case 'S': return function(4);
    case 'Z': mods.shift = true; return named(named_key::tab);
    case 'M': return named(named_key::enter);  // keypad Enter
    case '~': break;
    default: return unknown_key;
    }
    switch (first) {  // vt220 keys: ESC [ n ~
    case 1: case 7: return named(named_key::home);
    case 2: return named(named_key::insert);
    case 3: return named(named_key::delete_key);
    case 4: case 8: return named(named_key::end);
    case 5: return named(named_key::page_up);
    case 6: return named(named_key::page_down);
    case 11: case 12: case 13: case 14: case 15: return function(static_cast<int>(first) - 10);
    case 17: case 18: case 19: case 20: case 21: return function(static_cast<int>(first) - 11);
    case 23: case 24: return function(static_cast<int>(first) - 12);
    default: return unknown_key;
    }
}

// The parts of a CSI sequence that say what it is.
struct csi_sequence {
    bool private_marker = false;  // < = > ? : replies and mouse reports
    bool intermediate = false;    // 20h-2Fh before the final byte
    std::uint32_t params[3] = {0, 0, 0};
    std::size_t separators = 0;   // the ';' seen (saturating past the three kept)
    char final = 0;
};

// A whole CSI sequence with no private marker: the key it is, or a reply.
step meaning_of_csi(const csi_sequence& s, std::size_t used, const context& ctx)
{
    const std::uint32_t first = s.params[0], second = s.separators >= 1 ? s.params[1] : 0;
    // Keys never carry intermediate bytes; replies such as DECRPM do.
    if (s.intermediate) return reply_step(used);
    switch (s.final) {
    case 'R':
        // A cursor position report, unless it could be F3 (CSI 1;m R) and
        // no report is awaited.
        if (!ctx.awaiting && s.separators <= 1 && first <= 1 && (s.separators == 0 || (second >= 2 && second <= 16)))
            return key_step(used, key_from_sequence('R', first, modifiers_from_parameter(second)));
        return reply_step(used);
    case 'c':  // device attributes
    case 'n':  // status report
    case 't':  // window size and state reports
    case 'x':  // terminal parameters report
    case 'I':  // focus in
    case 'O':  // focus out
        return reply_step(used);
    case 'M':
        // urxvt's mouse report: CSI button;x;y M. Keypad Enter has at most
        // a modifier.
        if (s.separators >= 2) return reply_step(used);
        break;
    case 'u':  // CSI code;modifier u: a key by its character
        return key_step(used, key_from_code(first, modifiers_from_parameter(second)));
    case '~':
        if (first == 27 && s.separators == 2)  // xterm's other keys: CSI 27;modifier;code ~
            return key_step(used, key_from_code(s.params[2], modifiers_from_parameter(second)));
        break;
    default: break;
    }
    return key_step(used, key_from_sequence(s.final, first, modifiers_from_parameter(second)));
}

// A sequence that could not be read to its end (cut by a byte that cannot
// be in it, or never finished): part of a reply when it has a private
// marker or a reply is awaited, else a key this decoder does not know.
step unreadable(bool private_marker, std::size_t used, const context& ctx)
{
    if (private_marker || ctx.awaiting) return reply_step(used);
    return key_step(used, unknown_key);
}

// ESC [ M b x y: an X10 mouse report, three bytes of 20h or more after the
// final M. Anything else there means it was not one.
step decode_x10_mouse(std::string_view in, const context& ctx)
{
    for (std::size_t i = 3; i < 6; ++i) {
        if (i >= in.size()) return ctx.quiet ? reply_step(in.size()) : incomplete;
        if (static_cast<std::uint8_t>(in[i]) < 0x20) return unreadable(false, 3, ctx);
    }
    return reply_step(6);
}

// ESC [ ... : parameters 30h-3Fh, intermediates 20h-2Fh, a final 40h-7Eh.
step decode_csi(std::string_view in, const context& ctx)
{
    std::size_t i = 2;
    if (i < in.size() && in[i] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (i + 1 >= in.size()) return ctx.quiet ? key_step(3, unknown_key) : incomplete;
        char c = in[i + 1];
        if (c >= 'A' && c <= 'E') return key_step(4, pc_function_key(c - 'A' + 1, {}));
        return key_step(c >= 0x40 && c <= 0x7E ? 4 : 3, unknown_key);
    }
    if (i < in.size() && in[i] == 'M') return decode_x10_mouse(in, ctx);
    csi_sequence s;
    s.private_marker = i < in.size() && in[i] >= '<' && in[i] <= '?';
    for (; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c >= '0' && c <= '9' && !s.intermediate) {
            if (s.separators < 3) add_digit(s.params[s.separators], static_cast<char>(c));
        } else if (c == ';' && !s.intermediate) {
            if (s.separators < 3) ++s.separators;
        } else if (c >= 0x3A && c <= 0x3F && !s.intermediate) {
            // ':' sub-parameters and private markers: read past
        } else if (c >= 0x20 && c <= 0x2F) {
            s.intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            s.final = static_cast<char>(c);
            if (s.private_marker) return reply_step(i + 1);
            return meaning_of_csi(s, i + 1, ctx);
        } else {
            // Not part of a sequence: the sequence was cut off there.
            return unreadable(s.private_marker, i, ctx);
        }
    }
    if (!ctx.quiet) return incomplete;
    if (in.size() == 2) return key_step(2, key_from_byte('[', true));  // Alt+[
    return unreadable(s.private_marker, in.size(), ctx);
}

// ESC O x: SS3 keys (application cursor and keypad mode); an optional
// modifier number may come first (ESC O 2 P).
step decode_ss3(std::string_view in, const context& ctx)
{
    std::size_t i = 2;
    std::uint32_t modifier = 0;
    while (i < in.size() && in[i] >= '0' && in[i] <= '9') add_digit(modifier, in[i++]);
    if (i >= in.size()) {
        if (!ctx.quiet) return incomplete;
        if (in.size() == 2) return key_step(2, key_from_byte('O', true));  // Alt+Shift+O
        return unreadable(false, in.size(), ctx);
    }
    char c = in[i];
    if (c < 0x40 || c > 0x7E) {
        if (i == 2) return key_step(2, key_from_byte('O', true));  // Alt+Shift+O, then that byte
        return unreadable(false, i, ctx);
    }
    key_modifiers mods = modifiers_from_parameter(modifier);
    if (c >= 'p' && c <= 'y') return key_step(i + 1, pc_character_key(static_cast<std::uint8_t>('0' + c - 'p'), mods));
    static constexpr char keypad_from[] = "jklmno";
    static constexpr char keypad_to[] = "*+,-./";
    for (int k = 0; keypad_from[k] != 0; ++k)
        if (c == keypad_from[k])
            return key_step(i + 1, pc_character_key(static_cast<std::uint8_t>(keypad_to[k]), mods));
    return key_step(i + 1, key_from_sequence(c, 1, mods));
}

// ESC P (DCS), ESC ] (OSC), ESC _ (APC), ESC ^ (PM), ESC X (SOS): a string
// that only a terminal sends (XTVERSION, kitty graphics, colour replies),
// up to ST (ESC \) or BEL. CAN and SUB cancel it; any other ESC ends it
// and begins something new.
bool introduces_string(char c) { return c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X'; }

step decode_string(std::string_view in, const context& ctx)
{
    for (std::size_t i = 2; i < in.size(); ++i) {
        char c = in[i];
        if (c == bell || c == cancel || c == substitute) return reply_step(i + 1);
        if (c != escape) continue;
        if (i + 1 == in.size()) break;
        return reply_step(in[i + 1] == '\\' ? i + 2 : i);
    }
    if (!ctx.quiet) return incomplete;
    // Never ended: it was typed (Alt+Shift+P, Alt+] ...), and so is the rest.
    return key_step(2, key_from_byte(static_cast<std::uint8_t>(in[1]), true));
}

// A byte of 80h or more: a UTF-8 character (as its CP437 byte, or
// unknown_key when it has none), or else an 8-bit meta key (Alt + the
// byte's low 7 bits). With alt (it came after an ESC) a character is
// typed with Alt; an invalid byte after ESC leaves the ESC a key of its own.
step decode_high(std::string_view in, std::size_t start, const context& ctx)
{
    native::utf8_character d = native::decode_utf8(in.substr(start));
    if (d.status == native::utf8_status::truncated && !ctx.quiet) return incomplete;
    if (d.status != native::utf8_status::ok) {
        if (start > 0) return key_step(start, pc_named_key(named_key::escape, {}));
        return key_step(1, key_from_byte(static_cast<std::uint8_t>(in[0]) & 0x7F, true));
    }
    // A CP437 byte of 80h or more has no key of its own, with Alt or without.
    return key_step(start + d.length, key_from_character(d.code));
}

step decode_one(std::string_view in, const context& ctx)
{
    std::uint8_t b = static_cast<std::uint8_t>(in[0]);
    if (b >= 0x80) return decode_high(in, 0, ctx);
    if (b != 0x1B) return key_step(1, key_from_byte(b, false));
    if (in.size() == 1) return ctx.quiet ? key_step(1, pc_named_key(named_key::escape, {})) : incomplete;
    char next = in[1];
    if (next == '[') return decode_csi(in, ctx);
    if (next == 'O') return decode_ss3(in, ctx);
    if (introduces_string(next)) return decode_string(in, ctx);
    if (next == escape) return key_step(1, pc_named_key(named_key::escape, {}));  // the first of two Escapes
    std::uint8_t nb = static_cast<std::uint8_t>(next);
    if (nb >= 0x80) return decode_high(in, 1, ctx);  // Alt with a UTF-8 character
    return key_step(2, key_from_byte(nb, true));  // ESC x: Alt+x
}

// Where a string being skipped ends in bytes, or npos (a last ESC may be
// the start of its ST, so it is kept for the next read).
std::size_t end_of_skipped_string(std::string_view bytes, bool& ended)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == bell || c == cancel || c == substitute) return ended = true, i + 1;
        if (c != escape) continue;
        if (i + 1 == bytes.size()) return ended = false, i;
        return ended = true, bytes[i + 1] == '\\' ? i + 2 : i;
    }
    ended = false;
    return bytes.size();
}

}  // namespace

std::vector<pc_key> terminal_key_decoder::take(bool quiet)
{
    std::vector<pc_key> keys;
    // While a reply is awaited, quiet does not cut it short.
    const context ctx{quiet && !awaiting_, awaiting_};
    std::size_t pos = 0;
    if (in_long_string_) {
        bool ended;
        pos = end_of_skipped_string(pending_, ended);
        if (!ended) {
            // Still inside it; once the terminal is quiet it has ended.
            pending_.erase(0, ctx.quiet ? pending_.size() : pos);
            in_long_string_ = !ctx.quiet;
            return keys;
        }
        in_long_string_ = false;
    }
    while (pos < pending_.size()) {
        std::string_view rest = std::string_view(pending_).substr(pos);
        step s = decode_one(rest, ctx);
        if (s.used == 0 && rest.size() > longest_sequence) {
            // Too long to be anything a terminal sends: a string is skipped
            // to its end, anything else is resolved as it stands.
            if (rest[0] == escape && introduces_string(rest[1])) {
                in_long_string_ = true;
                s = reply_step(rest.size());
            } else {
                s = decode_one(rest, context{true, awaiting_});
            }
        }
        if (s.used == 0) break;
        if (s.key) keys.push_back(*s.key);
        pos += s.used;
    }
    pending_.erase(0, pos);
    return keys;
}

}  // namespace virtual_pc
