// 40h write, 4400h device information and 06h direct console output.
// Handle 1 or 2 is the console device when it is the host terminal (or, in
// a test, the virtual console): its text goes to the console driver.
// Otherwise it is a host file or pipe, and its text gets the host's line
// ends. Direct console output goes to handle 1, wherever that is.
#include "platform/virtual_pc/services/dos_streams.h"

#include <string_view>
#include <sys/stat.h>

#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/console.h"
#include "platform/virtual_pc/machine/host_text_file.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"

namespace virtual_pc {
namespace {

struct standard_handle {
    bool is_console = false;
    host_text_file file;
};

standard_handle handles[2];  // 1 standard output, 2 standard error

standard_handle* standard(int16_t handle)
{
    if (handle == 1 || handle == 2) return &handles[handle - 1];
    return nullptr;
}

bool is_character_device(int fd)
{
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

void streams_reset(int stdout_fd, bool stdout_is_console, int stderr_fd, bool stderr_is_console)
{
    handles[0].is_console = stdout_is_console;
    handles[0].file = host_text_file(stdout_fd);
    handles[1].is_console = stderr_is_console;
    handles[1].file = host_text_file(stderr_fd);
}

void write_machine_note(std::string_view dos_text)
{
    if (handles[1].is_console) console_write(dos_text);
    else handles[1].file.write(dos_text);
}

void streams_finish()
{
    for (auto& h : handles)
        if (!h.is_console) h.file.finish();
}

}  // namespace virtual_pc

// 40h write to file or device
void dos_write(int16_t handle, const char* data, uint16_t count)
{
    virtual_pc::pump();
    virtual_pc::standard_handle* h = virtual_pc::standard(handle);
    if (h == nullptr || count == 0) return;  // files are open read-only
    std::string_view text(data, count);
    if (auto* o = virtual_pc::observer()) o->stream_bytes(handle, text);
    if (h->is_console) virtual_pc::console_write(text);
    else h->file.write(text);
}

// 4400h IOCTL get device information: bit 7 of DX set for a character
// device. The console is one; so is a host character device such as
// /dev/null. A host file or pipe is not.
bool dos_is_device(int16_t handle)
{
    virtual_pc::pump();
    virtual_pc::standard_handle* h = virtual_pc::standard(handle);
    if (h == nullptr) return false;
    return h->is_console || virtual_pc::is_character_device(h->file.fd());
}

// 06h direct console output (DL = character, not FFh). DOS 2 and later
// write it to standard output, as they do 02h: the console while that is
// the console device, the file or pipe it is redirected to otherwise.
void dos_console_out(char c)
{
    virtual_pc::pump();
    virtual_pc::standard_handle& out = virtual_pc::handles[0];
    std::string_view text(&c, 1);
    if (out.is_console) virtual_pc::console_write(text);
    else out.file.write(text);
}
