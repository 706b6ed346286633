// 3Dh open, 3Fh read and 3Eh close on the page's files: the picture the
// page was given (the demo, a chosen or dropped file) by its name. A read
// asks the page for just the bytes it wants, so a huge file is read only
// as far as the program reads it. Handles 0 to 4 are DOS's standard
// devices; files get handles from 5 up.
#include <cstdint>
#include <emscripten.h>

#include "platform/dos_services.h"
#include "platform/host/dos_files.h"
#include "platform/host/machine_hooks.h"

namespace {

constexpr int first_file_handle = 5;
constexpr int handle_limit = 20;  // DOS's default of 20 handles a process

struct open_file {
    int page_id = -1;  // the page's number for the file; -1: handle free
    double position = 0;
};

open_file files[handle_limit];

// The page's number for the file called name, or -1 when it has none.
EM_JS(int, page_open_file, (const char* name), { return Module.page.openFile(UTF8ToString(name)); });

// Up to count bytes from position into buffer; the count delivered (0 at
// the end), or -1 when the page could not read the file.
EM_ASYNC_JS(int, page_read_file, (int id, double position, std::uint8_t* buffer, int count), {
    var bytes = await Module.page.readFile(id, position, count);
    if (!bytes) return -1;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

open_file* file_for(int16_t handle)
{
    if (handle < first_file_handle || handle >= handle_limit || files[handle].page_id < 0) return nullptr;
    return &files[handle];
}

}  // namespace

namespace vpc {

void close_all_files()
{
    for (auto& f : files) f = open_file{};
}

}  // namespace vpc

// 3Dh open existing file (access code 0: read only)
int16_t dos_open_read(const char* name)
{
    vpc::pump();
    for (int h = first_file_handle; h < handle_limit; ++h) {
        if (files[h].page_id >= 0) continue;
        int id = page_open_file(name);
        if (id < 0) return -1;
        files[h] = {id, 0};
        return (int16_t)h;
    }
    return -1;  // too many open files
}

// 3Fh read from file or device
int16_t dos_read(int16_t handle, void* buffer, uint16_t count)
{
    vpc::pump();
    open_file* f = file_for(handle);
    if (f == nullptr) return -1;
    // As on the host: at most 32 KiB less one, so the result stays positive.
    if (count > 0x7FFF) count = 0x7FFF;
    int n = page_read_file(f->page_id, f->position, static_cast<std::uint8_t*>(buffer), count);
    if (n < 0) return -1;
    f->position += n;
    return (int16_t)n;
}

// 3Eh close file
void dos_close(int16_t handle)
{
    vpc::pump();
    if (open_file* f = file_for(handle)) *f = open_file{};
}
