// INT 21h handle services: files and the standard streams.
#include <stdint.h>

#include "platform/dos_services.h"

namespace {
inline uint16_t near_offset(const void* p) { return (uint16_t)(uintptr_t)p; }
}  // namespace

// 3Dh open existing file: DS:DX = ASCIIZ name, AL = access code 0 (read
// only). Carry clear: AX = handle; carry set: AX = error code.
int16_t dos_open_read(const char* name)
{
    uint16_t ax = 0x3D00;
    bool failed;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax) : "d"(near_offset(name)) : "memory");
    return failed ? (int16_t)-1 : (int16_t)ax;
}

// 3Fh read from file or device: BX = handle, CX = count, DS:DX = buffer.
// Carry clear: AX = bytes read (0 at end of file). Bytes arrive untranslated.
int16_t dos_read(int16_t handle, void* buffer, uint16_t count)
{
    uint16_t ax = 0x3F00;
    bool failed;
    asm volatile("int $0x21"
                 : "=@ccc"(failed), "+a"(ax)
                 : "b"(handle), "c"(count), "d"(near_offset(buffer))
                 : "memory");
    return failed ? (int16_t)-1 : (int16_t)ax;
}

// 3Eh close file: BX = handle.
void dos_close(int16_t handle)
{
    uint16_t ax = 0x3E00;
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle) : "cc", "memory");
}

// 40h write to file or device: BX = handle, CX = count, DS:DX = data.
void dos_write(int16_t handle, const char* data, uint16_t count)
{
    uint16_t ax = 0x4000;
    asm volatile("int $0x21"
                 : "+a"(ax)
                 : "b"(handle), "c"(count), "d"(near_offset(data))
                 : "cc", "memory");
}

// 4400h IOCTL get device information: BX = handle; DX bit 7 set for a
// character device.
bool dos_is_device(int16_t handle)
{
    uint16_t ax = 0x4400;
    uint16_t dx;
    bool failed;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax), "=d"(dx) : "b"(handle) : "memory");
    return !failed && (dx & 0x80) != 0;
}
