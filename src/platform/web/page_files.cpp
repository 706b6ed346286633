// The page's files as the virtual PC's host files: the picture the page was
// given (the demo, a chosen or dropped file), by its name. A read asks the
// page for just the bytes it wants, so a huge file is read only as far as
// the program reads it; the wait for them gives way to the page.
#include <emscripten.h>
#include <vector>

#include "platform/virtual_pc/machine/host_files.h"

namespace {

// The page's number for the file called name, or -1 when it has none.
EM_JS(int, page_open_file, (const char* name), { return Module.page.openFile(UTF8ToString(name)); });

// Up to count bytes from position into buffer; the count delivered (0 at
// the end), or -1 when the page could not read the file.
EM_ASYNC_JS(int, page_read_file, (int id, double position, void* buffer, int count), {
    var bytes = await Module.page.readFile(id, position, count);
    if (!bytes) return -1;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

struct open_file {
    int page_id;
    double position;
};

std::vector<open_file> files;  // by host file number; page_id -1 once closed

}  // namespace

namespace virtual_pc {

int host_file_open(const char* name)
{
    int id = page_open_file(name);
    if (id < 0) return -1;
    files.push_back({id, 0});
    return (int)files.size() - 1;
}

int host_file_read(int file, void* buffer, std::uint16_t count)
{
    if (file < 0 || file >= (int)files.size() || files[file].page_id < 0) return -1;
    int n = page_read_file(files[file].page_id, files[file].position, buffer, count);
    if (n > 0) files[file].position += n;
    return n;
}

void host_file_close(int file)
{
    if (file >= 0 && file < (int)files.size()) files[file].page_id = -1;
}

}  // namespace virtual_pc
