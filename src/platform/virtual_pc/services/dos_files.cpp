// 3Dh open, 3Fh read and 3Eh close on host files (host_files.h): opened
// read-only and binary, so reads deliver exactly what the file holds.
// Handles 0 to 4 are DOS's standard devices; files get handles from 5 up.
#include "platform/virtual_pc/services/dos_files.h"

#include <span>
#include <string>

#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/host_files.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"
#include "platform/virtual_pc/services/dos_streams.h"
#include "native/image_signature.h"
#include "native/shell_words.h"

namespace virtual_pc {
namespace {

constexpr int first_file_handle = 5;
constexpr int handle_limit = 20;  // DOS's default of 20 handles a process

int host_file[handle_limit] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Each open file's name, until its first read has been looked at.
std::string unread_name[handle_limit];

int file_for(int16_t handle)
{
    if (handle < first_file_handle || handle >= handle_limit) return -1;
    return host_file[handle];
}

// A picture file has no header, so an image plays as raw bytes. When the
// first bytes read from a file begin an image, say so once, with the way to
// make a picture file of it.
void note_image_read_as_frames(int16_t handle, std::span<const unsigned char> first_bytes)
{
    std::string name = std::move(unread_name[handle]);
    unread_name[handle].clear();
    std::string_view format = native::image_format_of(first_bytes);
    if (format.empty()) return;
    // The command is meant to be pasted: the name goes in as one shell word,
    // and one that begins with a dash as a path, not an option.
    const std::string argument = native::shell_word(name.starts_with('-') ? "./" + name : name);
    write_machine_note("plovent: \"" + name + "\" looks like a " + std::string(format) +
                       " image, not a picture file of raw frames; its bytes are taken as frames.\r\n"
                       "plovent: to make a picture file of it: plovent-pack " +
                       argument + " -o picture.pic\r\n");
}

}  // namespace

void close_all_files()
{
    for (int h = first_file_handle; h < handle_limit; ++h) {
        if (host_file[h] >= 0) host_file_close(host_file[h]);
        host_file[h] = -1;
        unread_name[h].clear();
    }
}

}  // namespace virtual_pc

// 3Dh open existing file (access code 0: read only)
int16_t dos_open_read(const char* name)
{
    virtual_pc::pump();
    int slot = -1;
    for (int h = virtual_pc::first_file_handle; h < virtual_pc::handle_limit; ++h) {
        if (virtual_pc::host_file[h] < 0) {
            slot = h;
            break;
        }
    }
    if (slot < 0) return -1;  // too many open files

    int file = virtual_pc::host_file_open(name);
    if (file < 0) return -1;
    virtual_pc::host_file[slot] = file;
    virtual_pc::unread_name[slot] = name;
    return (int16_t)slot;
}

// 3Fh read from file or device
int16_t dos_read(int16_t handle, void* buffer, uint16_t count)
{
    virtual_pc::pump();
    int file = virtual_pc::file_for(handle);
    if (file < 0) return -1;
    // DOS reports at most 65,535 bytes in AX; the program asks for less than
    // 32 KiB, so the signed result cannot be mistaken for an error.
    if (count > 0x7FFF) count = 0x7FFF;
    int n = virtual_pc::host_file_read(file, buffer, count);
    if (n > 0 && !virtual_pc::unread_name[handle].empty())
        virtual_pc::note_image_read_as_frames(handle, {(const unsigned char*)buffer, (std::size_t)n});
    return (int16_t)n;
}

// 3Eh close file
void dos_close(int16_t handle)
{
    virtual_pc::pump();
    int file = virtual_pc::file_for(handle);
    if (file < 0) return;
    virtual_pc::host_file_close(file);
    virtual_pc::host_file[handle] = -1;
    virtual_pc::unread_name[handle].clear();
}
