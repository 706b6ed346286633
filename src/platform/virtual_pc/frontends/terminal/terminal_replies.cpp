#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

#include <vector>

namespace virtual_pc {

namespace {

constexpr char esc = '\x1b', bell = '\a', cancel = '\x18', substitute = '\x1a';

// The 24-bit colour set and read back: a colour no 256-colour terminal has,
// so a terminal that keeps only a palette index answers with another.
constexpr long probe_red = 1, probe_green = 2, probe_blue = 3;

// Numbers of a parameter text ("1;0;1024", "0;48:2::1:2:3"), split at ';'
// and ':'; empty ones count as -1.
std::vector<long> parameters(std::string_view text)
{
    std::vector<long> out(1, -1);
    for (char c : text) {
        if (c == ';' || c == ':') out.push_back(-1);
        else if (c >= '0' && c <= '9') out.back() = std::min(std::max(out.back(), 0L) * 10 + (c - '0'), 100000L);
    }
    return out;
}

long number_or_zero(long n) { return n < 0 ? 0 : n; }

// Whether an SGR setting names the probe as its 24-bit background colour:
// 48;2;r;g;b, or 48:2:[colour space]:r:g:b.
bool names_probe(const std::vector<long>& p)
{
    for (std::size_t i = 0; i + 4 < p.size(); ++i) {
        if (p[i] != 48 || p[i + 1] != 2) continue;
        std::size_t at = i + 2;
        if (at + 3 < p.size() && p[at] == -1) ++at;  // the empty colour space of the colon form
        return at + 2 < p.size() && p[at] == probe_red && p[at + 1] == probe_green && p[at + 2] == probe_blue;
    }
    return false;
}

bool is_string_introducer(char c) { return c == 'P' || c == '_' || c == ']' || c == '^' || c == 'X'; }

// What the bytes at in[0] == ESC are.
enum class sequence { key, answer, garbled, unfinished };
struct scanned {
    sequence kind;
    std::size_t length;  // bytes it takes (for unfinished: all of in)
};

// A control sequence that starts with ESC [ ?: parameters and intermediates
// up to one final byte. C0 controls and bytes past 7Eh do not belong in an
// answer: they are taken with it, and the answer is garbled. An ESC ends it
// unfinished (the next sequence starts there), CAN and SUB cancel it.
scanned scan_private_csi(std::string_view in)
{
    bool garbled = false;
    for (std::size_t i = 3; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c >= 0x40 && c <= 0x7E) return {garbled ? sequence::garbled : sequence::answer, i + 1};
        if (c >= 0x20 && c <= 0x3F) continue;
        if (c == esc) return {sequence::garbled, i};
        if (c == cancel || c == substitute) return {sequence::garbled, i + 1};
        garbled = true;
    }
    return {sequence::unfinished, in.size()};
}

// A string (DCS, APC, OSC, PM, SOS) up to ST (ESC \) or BEL. An ESC that is
// not ST ends it unfinished, CAN and SUB cancel it.
scanned scan_string(std::string_view in)
{
    for (std::size_t i = 2; i < in.size(); ++i) {
        char c = in[i];
        if (c == bell) return {sequence::answer, i + 1};
        if (c == cancel || c == substitute) return {sequence::garbled, i + 1};
        if (c != esc) continue;
        if (i + 1 == in.size()) break;
        return in[i + 1] == '\\' ? scanned{sequence::answer, i + 2} : scanned{sequence::garbled, i};
    }
    return {sequence::unfinished, in.size()};
}

scanned scan(std::string_view in)
{
    if (in.size() < 2) return {sequence::unfinished, in.size()};
    char kind = in[1];
    if (kind == esc) return {sequence::key, 1};  // a lone Escape before the next sequence
    if (is_string_introducer(kind)) return scan_string(in);
    if (kind != '[') return {sequence::key, 2};  // an Alt key
    if (in.size() < 3) return {sequence::unfinished, in.size()};
    if (in[2] != '?') return {sequence::key, 2};  // a key's sequence: its rest is handed on as it comes
    return scan_private_csi(in);
}

// Where a held sequence ends when dropped to its end: true when c ends it.
bool ends_skipped(char skipping, char c)
{
    if (c == cancel || c == substitute) return true;
    if (skipping == '[') return static_cast<unsigned char>(c) >= 0x40 && static_cast<unsigned char>(c) <= 0x7E;
    return c == bell;
}

}  // namespace

std::string terminal_queries(bool graphics)
{
    std::string q;
    if (graphics) {
        // kitty: a 1 x 1 image, only checked (a=q), never stored or shown.
        q += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
        // XTSMGRAPHICS: colour registers (1), read the current count (1)
        // and the most there can be (4).
        q += "\x1b[?1;1;0S\x1b[?1;4;0S";
        // A 24-bit background set, read back (DECRQSS of SGR) and reset.
        q += "\x1b[48;2;" + std::to_string(probe_red) + ";" + std::to_string(probe_green) + ";" +
             std::to_string(probe_blue) + "m\x1bP$qm\x1b\\\x1b[m";
        q += "\x1b[>0q";  // XTVERSION
    }
    q += "\x1b[c";  // Primary Device Attributes, answered by every terminal
    return q;
}

bool terminal_reply_reader::take_answer(std::string_view seq)
{
    terminal_answers before = answers_;
    if (seq[1] == '[') {
        char final = seq.back();
        std::vector<long> p = parameters(seq.substr(3, seq.size() - 4));
        if (final == 'c') {
            if (attributes_seen_++ == 0) {
                answers_.answered = true;
                for (std::size_t k = 1; k < p.size(); ++k)
                    if (p[k] == 4) answers_.sixels = true;
            }
        } else if (final == 'S' && p[0] == 1) {
            // The registers' answers come in the order asked: the current
            // count first, then the most. Status 0 is success.
            int value = p.size() >= 3 && p[1] == 0 ? static_cast<int>(number_or_zero(p[2])) : -1;
            if (register_answers_ == 0) answers_.sixel_registers = value;
            else if (register_answers_ == 1) answers_.sixel_registers_max = value;
            ++register_answers_;
        }
        return !(answers_ == before);  // other private answers: dropped
    }
    std::string_view body = seq.substr(2, seq.size() - 2 - (seq.back() == bell ? 1 : 2));
    if (seq[1] == 'P' && body.substr(0, 2) == ">|" && !version_seen_) {
        version_seen_ = true;
        answers_.version = std::string(body.substr(2, 64));
    } else if (seq[1] == 'P' && body.substr(0, 3) == "1$r" && body.back() == 'm' && answers_.direct_colour < 0) {
        answers_.direct_colour = names_probe(parameters(body.substr(3, body.size() - 4))) ? 1 : 0;
    } else if (seq[1] == '_' && body.substr(0, 1) == "G" && body.find(";OK") != std::string_view::npos) {
        answers_.kitty_images = true;
    }
    // Any other string is an answer too, never keys: dropped.
    return !(answers_ == before);
}

bool terminal_reply_reader::feed(std::string_view bytes, std::string& keys)
{
    std::string joined;
    if (!pending_.empty()) {
        joined = pending_ + std::string(bytes);
        pending_.clear();
        bytes = joined;
    }
    bool changed = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (skipping_) {
            char c = bytes[i];
            if (c == esc && skipping_ == 'P' && i + 1 == bytes.size()) {
                pending_ = std::string(1, esc);  // perhaps the string's ST: wait for its second byte
                break;
            }
            if (c == esc && skipping_ == 'P' && bytes[i + 1] == '\\') ++i;
            else if (c == esc) {  // the next sequence begins here
                skipping_ = 0;
                continue;
            }
            if (c == esc || ends_skipped(skipping_, c)) skipping_ = 0;
            ++i;
            continue;
        }
        if (bytes[i] != esc) {
            keys += bytes[i++];
            continue;
        }
        std::string_view rest = bytes.substr(i);
        scanned s = scan(rest);
        if (s.kind == sequence::unfinished) {
            if (rest.size() <= reply_max_bytes) {
                pending_ = std::string(rest);
                break;
            }
            // An endless one: garbage, dropped to its end. An ESC last may
            // begin that end (ST) or the next sequence: it is read again.
            skipping_ = rest[1] == '[' ? '[' : 'P';
            if (rest.back() == esc) pending_ = std::string(1, esc);
            break;
        }
        if (s.kind == sequence::key) keys.append(rest.substr(0, s.length));
        else if (s.kind == sequence::answer && s.length <= reply_max_bytes) changed |= take_answer(rest.substr(0, s.length));
        i += s.length;
    }
    return changed;
}

bool terminal_reply_reader::holds_lone_start() const
{
    if (skipping_) return false;
    return pending_.size() == 1 || (pending_.size() == 2 && (pending_[1] == '[' || is_string_introducer(pending_[1])));
}

void terminal_reply_reader::release_lone_start(std::string& keys)
{
    if (!holds_lone_start()) return;
    keys += pending_;
    pending_.clear();
}

void terminal_reply_reader::drop_unfinished()
{
    pending_.clear();
    skipping_ = 0;
}

bool terminal_reply_reader::holds_attributes_start() const
{
    return pending_.size() >= 3 && pending_[1] == '[' && pending_[2] == '?';
}

}  // namespace virtual_pc
