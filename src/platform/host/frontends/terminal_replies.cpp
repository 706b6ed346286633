#include "platform/host/frontends/terminal_replies.h"

#include <vector>

namespace vpc {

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
    if (kind == 'P' || kind == '_') {  // DCS and APC end with ST (ESC \)
        for (std::size_t i = 2; i + 1 < in.size(); ++i)
            if (in[i] == esc && in[i + 1] == '\\') return i + 2;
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
        if (answers_.answered) {
            other.append(bytes.substr(i));
            return;
        }
        if (bytes[i] != esc) {
            other += bytes[i++];
            continue;
        }
        std::string_view rest = bytes.substr(i);
        std::size_t n = sequence_length(rest);
        if (n == std::string_view::npos) {
            other += bytes[i++];
            continue;
        }
        if (n == 0 && late) {
            other.append(rest);
            return;
        }
        if (n == 0) {
            if (rest.size() > reply_max_bytes) {  // never ends: garbage
                i = bytes.size();
                break;
            }
            pending_ = std::string(rest);
            return;
        }
        std::string_view seq = rest.substr(0, n);
        i += n;
        if (seq[1] == '[') {
            char final = seq.back();
            bool is_private = seq.size() > 3 && seq[2] == '?';
            if (!is_private || (final != 'c' && final != 'S')) {
                other.append(seq);  // not an answer to us: the key decoder's
                continue;
            }
            std::vector<long> p = parameters(seq.substr(3, seq.size() - 4));
            if (final == 'c') {
                answers_.answered = true;
                for (std::size_t k = 1; k < p.size(); ++k)
                    if (p[k] == 4) answers_.sixels = true;
            } else if (p[0] == 1) {
                // The registers' answers come in the order asked: the
                // current count first, then the most. Status 0 is success.
                int value = p.size() >= 3 && p[1] == 0 ? static_cast<int>(p[2]) : -1;
                if (register_answers_++ == 0) answers_.sixel_registers = value;
                else answers_.sixel_registers_max = value;
            }
            continue;
        }
        std::string_view body = seq.substr(2, seq.size() - 4);
        if (seq[1] == 'P' && body.substr(0, 2) == ">|") answers_.version = std::string(body.substr(2, 64));
        else if (seq[1] == '_' && body.substr(0, 1) == "G" && body.find(";OK") != std::string_view::npos)
            answers_.kitty_images = true;
        // Any other string sequence is an answer too, never keys: dropped.
    }
}

void terminal_reply_reader::flush(std::string& other)
{
    other += pending_;
    pending_.clear();
}

}  // namespace vpc
