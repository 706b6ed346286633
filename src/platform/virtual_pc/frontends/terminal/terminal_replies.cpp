#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

#include <vector>

namespace virtual_pc {

namespace {

constexpr char esc = '\x1b';

// Numbers of a CSI's parameter text ("1;0;1024"); empty ones count as 0.
std::vector<long> parameters(std::string_view text)
{
    std::vector<long> out(1, 0);
    for (char c : text) {
        if (c == ';') out.push_back(0);
        else if (c >= '0' && c <= '9' && out.back() < 100000) out.back() = out.back() * 10 + (c - '0');
    }
    return out;
}

// How far a sequence that starts at in[0] == ESC reaches: its length, 0
// when it is not finished yet, or npos when it is not a sequence of the
// kinds an answer takes (then the ESC is handed on as it is).
std::size_t sequence_length(std::string_view in)
{
    if (in.size() < 2) return 0;
    char kind = in[1];
    if (kind == '[') {
        for (std::size_t i = 2; i < in.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(in[i]);
            if (c >= 0x40 && c <= 0x7E) return i + 1;
            if (c < 0x20 || c > 0x3F) return i;  // cut off: the bytes so far, as garbage
        }
        return 0;
    }
    if (kind == 'P' || kind == '_' || kind == ']') {  // DCS, APC and OSC end with ST (ESC \\); OSC also with BEL
        for (std::size_t i = 2; i < in.size(); ++i) {
            if (kind == ']' && in[i] == '\a') return i + 1;
            if (in[i] == esc && i + 1 < in.size() && in[i + 1] == '\\') return i + 2;
        }
        return 0;
    }
    return std::string_view::npos;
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
        q += "\x1b[>0q";  // XTVERSION
    }
    q += "\x1b[c";  // Primary Device Attributes, answered by every terminal
    return q;
}

void terminal_reply_reader::feed(std::string_view bytes, std::string& other, bool late)
{
    std::string joined;
    if (!pending_.empty()) {
        joined = pending_ + std::string(bytes);
        pending_.clear();
        bytes = joined;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Reading the answers, or after them only taking them out.
        bool keys_follow = late || answers_.answered;
        if (bytes[i] != esc) {
            if (keys_follow) other += bytes[i];
            ++i;
            continue;
        }
        std::string_view rest = bytes.substr(i);
        std::size_t n = sequence_length(rest);
        if (n == std::string_view::npos) {  // ESC and a byte of no answer: a key
            if (keys_follow) other.append(rest.substr(0, 2));
            i += 2;
            continue;
        }
        if (n == 0) {
            // An ESC or "ESC [" alone may be the start of a key: the key
            // decoder waits for its rest itself.
            bool may_be_key = rest.size() == 1 || (rest[1] == '[' && (rest.size() == 2 || rest[2] != '?'));
            if (keys_follow && may_be_key) other.append(rest);
            else if (rest.size() <= reply_max_bytes) pending_ = std::string(rest);
            return;  // an endless one is garbage, dropped
        }
        std::string_view seq = rest.substr(0, n);
        i += n;
        bool answer_kind = seq[1] != '[' || (seq.size() > 3 && seq[2] == '?');
        if (!answer_kind) {  // a key's sequence (or garbage before the answers)
            if (keys_follow) other.append(seq);
            continue;
        }
        if (answers_.answered) continue;  // late or twice: never keys
        if (seq[1] == '[') {
            char final = seq.back();
            if (final == 'c') {
                std::vector<long> p = parameters(seq.substr(3, seq.size() - 4));
                answers_.answered = true;
                for (std::size_t k = 1; k < p.size(); ++k)
                    if (p[k] == 4) answers_.sixels = true;
            } else if (final == 'S') {
                std::vector<long> p = parameters(seq.substr(3, seq.size() - 4));
                // The registers' answers come in the order asked: the
                // current count first, then the most. Status 0 is success.
                if (p[0] == 1) {
                    int value = p.size() >= 3 && p[1] == 0 ? static_cast<int>(p[2]) : -1;
                    if (register_answers_++ == 0) answers_.sixel_registers = value;
                    else answers_.sixel_registers_max = value;
                }
            }
            continue;  // other private answers, or one cut short: dropped
        }
        std::string_view body = seq.substr(2, seq.size() - 4);
        if (seq[1] == 'P' && body.substr(0, 2) == ">|") answers_.version = std::string(body.substr(0, 66).substr(2));
        else if (seq[1] == '_' && body.substr(0, 1) == "G" && body.find(";OK") != std::string_view::npos)
            answers_.kitty_images = true;
        // Any other string sequence is an answer too, never keys: dropped.
    }
}

}  // namespace virtual_pc
