#include "native/visible_text.h"

#include <unistd.h>

#include <cerrno>

#include "platform/virtual_pc/text/cp437.h"

namespace native {
namespace {

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Length of a well-formed UTF-8 sequence of two or more bytes at text[i]
// whose character is printable, else 0.
std::size_t printable_utf8_at(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return (unsigned char)text[k]; };
    unsigned char lead = byte(i);
    std::size_t length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    bool shortest = (length == 2 && c >= 0x80) || (length == 3 && c >= 0x800) || (length == 4 && c >= 0x10000);
    bool scalar = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!shortest || !scalar || is_control(c)) return 0;
    return length;
}

std::string shown(std::string_view bytes, bool lines)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size();) {
        unsigned char b = (unsigned char)bytes[i];
        bool acts = lines && (b == '\n' || b == '\t' || (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'));
        if (acts) {
            out += (char)b;
            ++i;
            continue;
        }
        if (std::size_t n = printable_utf8_at(bytes, i)) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        char32_t c = virtual_pc::cp437_to_unicode(b);
        append_utf8(out, is_control(c) ? U' ' : c);
        ++i;
    }
    return out;
}

}  // namespace

std::string visible_text(std::string_view bytes) { return shown(bytes, false); }

std::string visible_lines(std::string_view bytes) { return shown(bytes, true); }

std::string text_for(int fd, std::string_view bytes)
{
    return ::isatty(fd) ? visible_text(bytes) : std::string(bytes);
}

}  // namespace native

namespace native {

void print_message(std::string_view program, std::string_view text)
{
    std::string line = std::string(program) + ": " + text_for(STDERR_FILENO, text) + "\n";
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t put = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;  // nowhere left to say it
        rest.remove_prefix((std::size_t)put);
    }
}

}  // namespace native
