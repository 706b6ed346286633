// The GIF recorder fed any run of screens.
//
// The input is a script: each step changes a rectangle of video memory or a
// DAC register, lets ticks pass, and presents the screen; the last byte says
// whether the run ends normally or is shut down without its end. Whatever
// the script, the file written must decode with giflib, its delays must add
// up to the run's time (first present to the end, in rounded centiseconds),
// and its last picture must be the last screen presented.
#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/recorder/gif_recorder.h"
#include "platform/virtual_pc/recorder/gif_timing.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

constexpr int width = virtual_pc::screen_width, height = virtual_pc::screen_height;

struct rgb {
    std::uint8_t r, g, b;
    bool operator==(const rgb&) const = default;
};

// The checks' own loops are left out of the coverage the fuzzer steers
// by: they would only slow it down.
#define NOT_STEERING __attribute__((no_sanitize("coverage")))

// What a viewer shows once every frame is drawn, and the delays' sum.
struct replay {
    bool read = false;
    long total_cs = 0;
    std::vector<rgb> shown = std::vector<rgb>((std::size_t)width * height);
};

NOT_STEERING replay play(const std::string& path)
{
    replay out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return out;
    if (DGifSlurp(gif) != GIF_OK || gif->SWidth != width || gif->SHeight != height) {
        DGifCloseFile(gif, &error);
        return out;
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        out.total_cs += control.DelayTime;
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        check(map != nullptr);
        const GifImageDesc& d = image.ImageDesc;
        check(d.Left >= 0 && d.Top >= 0 && d.Left + d.Width <= width && d.Top + d.Height <= height);
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                int index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor) continue;
                check(index < map->ColorCount);
                const GifColorType& c = map->Colors[index];
                out.shown[(std::size_t)(d.Top + y) * width + d.Left + x] = {c.Red, c.Green, c.Blue};
            }
    }
    DGifCloseFile(gif, &error);
    out.read = true;
    return out;
}

std::uint8_t eight_bits(std::uint8_t level)
{
    level &= 0x3F;
    return (std::uint8_t)((level << 2) | (level >> 4));
}

// A reader of the script that gives 0 once it runs out.
struct script {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
};

// The last screen presented is what the GIF shows at its end.
NOT_STEERING bool shows(const replay& r, const std::array<std::uint8_t, virtual_pc::video_memory_bytes>& memory,
                        const std::array<std::uint8_t, 768>& dac)
{
    for (std::size_t p = 0; p < memory.size(); ++p) {
        const std::uint8_t* c = &dac[memory[p] * 3];
        if (!(r.shown[p] == rgb{eight_bits(c[0]), eight_bits(c[1]), eight_bits(c[2])})) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static const std::string path = "/dev/shm/plovent-fuzz-recorder-" + std::to_string(::getpid()) + ".gif";
    ::unlink(path.c_str());
    std::string error;
    auto recorder = virtual_pc::make_gif_recorder(path, error);
    check(recorder != nullptr);

    bool ends_normally = data[size - 1] & 1;
    script s{data, size - 1};
    std::array<std::uint8_t, virtual_pc::video_memory_bytes> memory{};
    std::array<std::uint8_t, 768> dac{};
    for (int i = 0; i < 256; ++i) dac[i * 3] = dac[i * 3 + 1] = dac[i * 3 + 2] = (std::uint8_t)(i & 0x3F);
    std::int64_t tick = s.next() * 1000;
    std::int64_t first = -1, last = 0;
    int steps = 0;
    while (s.more() && steps++ < 32) {
        std::uint8_t op = s.next();
        if (op & 1) {
            int left = s.next() * width / 256, top = s.next() * height / 256;
            int w = 1 + s.next() * (width - left) / 256, h = 1 + s.next() * (height - top) / 256;
            std::uint8_t value = s.next();
            for (int y = top; y < top + h && y < height; ++y)
                for (int x = left; x < left + w && x < width; ++x) memory[(std::size_t)y * width + x] = value;
        }
        if (op & 2) dac[s.next() * 3 % 768] = s.next() & 0x3F;
        if (op & 4) tick += s.next();
        if (op & 8) tick += (std::int64_t)s.next() << 12;  // long pauses, beyond one frame's delay
        recorder->present(virtual_pc::screen_view{memory, dac, tick});
        if (first < 0) first = tick;
        last = tick;
    }
    if (ends_normally) {
        tick += s.next();
        recorder->end_of_run(tick);
        last = tick;
    }
    recorder->shut_down();
    recorder.reset();

    if (first < 0) {
        check(::access(path.c_str(), F_OK) != 0);  // nothing shown, no file
        return 0;
    }
    replay r = play(path);
    check(r.read);
    // The frames add up to the run's time; one centisecond more when the
    // last screen came as the run ended, since it is written with the
    // shortest time a GIF can give rather than none.
    const std::int64_t run_cs = virtual_pc::ticks_to_centiseconds(last - first);
    check(r.total_cs == run_cs || r.total_cs == run_cs + 1);
    check(shows(r, memory, dac));
    ::unlink(path.c_str());
    return 0;
}
