#include "platform/host/console.h"

#include "native/utf8.h"

#include "platform/host/bios_video.h"
#include "platform/host/font/cp437.h"
#include "platform/host/host_text_file.h"
#include "platform/host/machine_hooks.h"

namespace vpc {
namespace {

host_text_file console_file;
bool console_is_terminal = false;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Length of a well-formed UTF-8 sequence of two or more bytes at the start
// of text whose character is printable, else 0.
std::size_t printable_utf8_length(std::string_view text)
{
    native::utf8_character d = native::decode_utf8(text);
    if (d.status != native::utf8_status::ok || d.length < 2 || is_control(d.code)) return 0;
    return d.length;
}

}  // namespace

std::string console_text_to_utf8(std::string_view cp437)
{
    std::string out;
    out.reserve(cp437.size() * 2);
    for (std::size_t i = 0; i < cp437.size();) {
        unsigned char b = (unsigned char)cp437[i];
        switch (b) {
        case '\r': case '\n': case '\b': case '\a': case '\t':
            out += (char)b;
            ++i;
            continue;
        }
        if (std::size_t n = printable_utf8_length(cp437.substr(i))) {
            out.append(cp437.substr(i, n));
            i += n;
            continue;
        }
        char32_t c = cp437_to_unicode(b);
        native::append_utf8(out, is_control(c) ? U' ' : c);
        ++i;
    }
    return out;
}

void console_reset(int fd, bool is_terminal)
{
    console_file = host_text_file(fd);
    console_is_terminal = is_terminal;
}

void console_write(std::string_view bytes)
{
    if (auto* o = observer()) o->console_bytes(bytes);
    if (in_graphics()) {
        for (char c : bytes) teletype_put((std::uint8_t)c);
        return;
    }
    std::string shown = console_text_to_utf8(bytes);
    if (console_is_terminal) write_all(console_file.fd(), shown);
    else console_file.write(shown);
}

void console_finish() { console_file.finish(); }

}  // namespace vpc
