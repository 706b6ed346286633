// The recording's GIF file, written by the page (its GIF encoder) instead
// of a host file: the page keeps the bytes and offers them for download
// once the run has ended. The recorder above it is the native one, so the
// frames and their timing are the same as the native build records.
//
// fd_ >= 0 says the page holds an unfinished GIF for this file.
#include <algorithm>
#include <cstring>
#include <emscripten.h>
#include <vector>

#include "platform/host/frontends/screen_pixels.h"
#include "platform/host/recorder/gif_file.h"
#include "platform/host/recorder/gif_timing.h"

namespace {

constexpr int page_holds_gif = 0;

EM_JS(void, page_gif_start, (const std::uint8_t* rgb), { Module.page.gif.start(HEAPU8.slice(rgb, rgb + 768)); });

// A frame of width x height pixels at the top left of the screen, drawn
// over what is there; rgb null for the GIF's first colour map.
EM_JS(void, page_gif_frame,
      (const std::uint8_t* pixels, int width, int height, const std::uint8_t* rgb, int delay_cs, int transparent), {
          Module.page.gif.frame(HEAPU8.slice(pixels, pixels + width * height), width, height,
                                rgb ? HEAPU8.slice(rgb, rgb + 768) : null, delay_cs, transparent != 0);
      });

EM_JS(void, page_gif_commit, (), { Module.page.gif.commit(); });
EM_JS(void, page_gif_abandon, (), { Module.page.gif.abandon(); });

// The DAC's 6-bit levels as the GIF's 8-bit ones.
std::array<std::uint8_t, 768> eight_bit_colours(const vpc::dac_registers& dac)
{
    std::array<std::uint8_t, 768> rgb{};
    for (int i = 0; i < 768; ++i) rgb[i] = vpc::dac_to_8bit(dac[i]);
    return rgb;
}

}  // namespace

namespace vpc {

std::unique_ptr<gif_file> gif_file::create(const std::string& path, std::string& /*error*/)
{
    return std::unique_ptr<gif_file>(new gif_file(path, "", page_holds_gif, nullptr));
}

gif_file::gif_file(std::string path, std::string temporary, int fd, GifFileType* gif)
    : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd), gif_(gif)
{
}

gif_file::~gif_file() { abandon(); }

bool gif_file::failed(const char*, int) { return false; }

bool gif_file::put_timing(std::int64_t, int) { return fd_ >= 0; }

bool gif_file::start(const dac_registers& global_map)
{
    if (fd_ < 0) return false;
    page_gif_start(eight_bit_colours(global_map).data());
    return true;
}

bool gif_file::put_frame(const screen_copy& screen, const rectangle& area, const dac_registers* local_map,
                         std::int64_t delay_cs)
{
    if (fd_ < 0) return false;
    // The page's encoder places every image at the top left: send the
    // rectangle from there to the far corner of the changed area.
    int width = area.left + area.width;
    int height = area.top + area.height;
    std::vector<std::uint8_t> pixels((std::size_t)width * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + (std::size_t)y * width, screen.pixels.data() + y * screen_width, (std::size_t)width);
    std::array<std::uint8_t, 768> rgb{};
    if (local_map != nullptr) rgb = eight_bit_colours(*local_map);
    page_gif_frame(pixels.data(), width, height, local_map ? rgb.data() : nullptr,
                   (int)std::min(delay_cs, longest_gif_delay), 0);
    return true;
}

bool gif_file::put_pause(std::int64_t delay_cs)
{
    if (fd_ < 0) return false;
    std::uint8_t transparent = 0;
    page_gif_frame(&transparent, 1, 1, nullptr, (int)std::min(delay_cs, longest_gif_delay), 1);
    return true;
}

bool gif_file::commit()
{
    if (fd_ < 0) return false;
    page_gif_commit();
    fd_ = -1;
    return true;
}

void gif_file::abandon() noexcept { abandon_in_haste(); }

void gif_file::abandon_in_haste() noexcept
{
    gif_ = nullptr;  // never giflib's here
    if (fd_ < 0) return;
    page_gif_abandon();
    fd_ = -1;
}

}  // namespace vpc
