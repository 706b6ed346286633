// The picture file loader on the virtual PC, with any file and any amount
// of conventional memory.
//
// The input's first byte picks the memory (0 to 640 KiB), the rest is the
// picture file. When both blocks fit, a file of twelve frames or more must
// load, with the frame store holding exactly its first 184,320 bytes; a
// shorter one must be refused as too short, with its true size. The virtual
// PC starts afresh for every input.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frames/frame_store.h"
#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/machine/machine.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

int quiet_fd()
{
    static int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    unsigned kib = (unsigned)data[0] * 640u / 255u;
    const std::uint8_t* file = data + 1;
    std::size_t file_size = size - 1;

    // The file lives in memory and is opened by its /proc name, as any
    // host path is.
    int fd = ::memfd_create("picture", MFD_CLOEXEC);
    check(fd >= 0);
    check(::write(fd, file, file_size) == (ssize_t)file_size);
    std::string name = "/proc/self/fd/" + std::to_string(fd);

    virtual_pc::machine_setup setup;
    setup.memory_kib = kib;
    setup.clock = virtual_pc::clock_kind::virtual_ticks;
    setup.start_tick = 0;
    setup.stdout_fd = setup.stderr_fd = setup.console_fd = quiet_fd();
    virtual_pc::start_machine(std::move(setup));

    if (reserve_buffers()) {
        int16_t handle = -1;
        int32_t held = -1;
        load_result r = load_frames(name.c_str(), &handle, &held);
        if (file_size >= (std::size_t)frame_store_bytes) {
            check(r == load_ok);
            const std::uint8_t* store =
                virtual_pc::memory_bytes() + (std::size_t)frame_store.segment * 16 + frame_store.offset;
            check(std::memcmp(store, file, (std::size_t)frame_store_bytes) == 0);
            dos_close(handle);
        } else {
            check(r == load_too_short);
            check(held == (int32_t)file_size);
        }
    }
    ::close(fd);
    return 0;
}
