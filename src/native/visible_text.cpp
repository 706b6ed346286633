#include "native/visible_text.h"

#include <unistd.h>

#include <cerrno>

#include "native/utf8.h"
#include "native/cp437.h"

namespace native {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Length of a well-formed UTF-8 sequence of two or more bytes at the start
// of text whose character is printable, else 0.
std::size_t printable_utf8_length(std::string_view text)
{
    utf8_character d = decode_utf8(text);
    if (d.status != utf8_status::ok || d.length < 2 || is_control(d.code)) return 0;
    return d.length;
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
        if (std::size_t n = printable_utf8_length(bytes.substr(i))) {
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
