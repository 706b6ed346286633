#include "platform/virtual_pc/machine/console.h"

#include "native/visible_text.h"
#include "native/whole_writes.h"
#include "platform/virtual_pc/machine/host_text_file.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/teletype.h"
#include "platform/virtual_pc/services/bios_video.h"

namespace virtual_pc {
namespace {

host_text_file console_file;
bool console_is_terminal = false;

// A CR at the end of one write waits for the next: only a CR before an LF
// is a line end; any other CR is shown, not obeyed.
bool held_cr = false;

void put_text(const std::string& shown)
{
    if (console_is_terminal) (void)native::write_whole(console_file.fd(), shown);
    else console_file.write(shown);
}

}  // namespace

void console_reset(int fd, bool is_terminal)
{
    held_cr = false;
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
    std::string text = held_cr ? "\r" : "";
    text += bytes;
    held_cr = !text.empty() && text.back() == '\r';
    if (held_cr) text.pop_back();
    put_text(native::visible_lines(text));
}

void console_finish()
{
    if (held_cr) put_text(native::visible_lines("\r"));
    held_cr = false;
    console_file.finish();
}

}  // namespace virtual_pc
