// The recording's GIF file, written by the page (its GIF encoder) instead
// of through giflib into a host file: the page keeps the bytes and offers
// them for download once the run has ended. The recorder above it is the
// native one, so the frames and their timing are those the native build
// records.
//
// path_ stays set while the page holds the unfinished GIF.
#include <algorithm>
#include <emscripten.h>
#include <vector>

#include "platform/virtual_pc/recorder/gif_file.h"
#include "platform/virtual_pc/recorder/gif_timing.h"

namespace {

EM_JS(void, page_gif_start, (const std::uint8_t* rgb, int bytes), { Module.page.gif.start(HEAPU8.slice(rgb, rgb + bytes)); });

// An image of width x height pixels at the top left of the screen, drawn
// over what is there and shown for delay_cs; rgb null for the GIF's own
// colour map; transparent: index 0 shows what is below.
EM_JS(void, page_gif_frame,
      (const std::uint8_t* pixels, int width, int height, const std::uint8_t* rgb, int rgb_bytes, int delay_cs,
       int transparent),
      {
          Module.page.gif.frame(HEAPU8.slice(pixels, pixels + width * height), width, height,
                                rgb ? HEAPU8.slice(rgb, rgb + rgb_bytes) : null, delay_cs, transparent != 0);
      });

EM_JS(void, page_gif_commit, (), { Module.page.gif.commit(); });
EM_JS(void, page_gif_abandon, (), { Module.page.gif.abandon(); });

// The DAC's 6-bit levels as the GIF's 8-bit ones.
virtual_pc::dac_registers eight_bit_colours(const virtual_pc::dac_registers& dac)
{
    virtual_pc::dac_registers rgb{};
    std::transform(dac.begin(), dac.end(), rgb.begin(), virtual_pc::dac_to_8bit);
    return rgb;
}

}  // namespace

namespace virtual_pc {

std::unique_ptr<gif_file> gif_file::create(const std::string& path, std::string& /*error*/)
{
    return std::unique_ptr<gif_file>(new gif_file(path, nullptr));
}

gif_file::gif_file(std::string path, std::unique_ptr<native::output_file> out) : path_(std::move(path)), out_(std::move(out)) {}

gif_file::~gif_file() { abandon(); }

bool gif_file::start(const dac_registers& global_map, const gif_scale& scale)
{
    if (path_.empty()) return false;
    scale_ = scale;
    page_gif_start(eight_bit_colours(global_map).data(), dac_bytes);
    return true;
}

bool gif_file::put_frame(const screen_copy& screen, const rectangle& area, const dac_registers* local_map,
                         std::int64_t delay_cs)
{
    if (path_.empty()) return false;
    // The page's encoder places every image at the top left: send the
    // rectangle from there to the far corner of the changed area, at the
    // picture's scale.
    rectangle scaled = scale_.scaled(area);
    int width = scaled.left + scaled.width;
    int height = scaled.top + scaled.height;
    const std::vector<int>& columns = scale_.source_columns();
    std::vector<std::uint8_t> pixels((std::size_t)width * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = screen.pixels.data() + scale_.source_row(y) * screen_width;
        for (int x = 0; x < width; ++x) pixels[(std::size_t)y * width + x] = row[columns[x]];
    }
    dac_registers rgb{};
    if (local_map != nullptr) rgb = eight_bit_colours(*local_map);
    page_gif_frame(pixels.data(), width, height, local_map ? rgb.data() : nullptr, dac_bytes,
                   (int)std::min(delay_cs, longest_gif_delay), 0);
    return true;
}

bool gif_file::put_pause(std::int64_t delay_cs)
{
    if (path_.empty()) return false;
    std::uint8_t transparent = 0;
    page_gif_frame(&transparent, 1, 1, nullptr, 0, (int)std::min(delay_cs, longest_gif_delay), 1);
    return true;
}

bool gif_file::commit()
{
    if (path_.empty()) return false;
    page_gif_commit();
    path_.clear();
    return true;
}

void gif_file::abandon() noexcept
{
    if (path_.empty()) return;
    page_gif_abandon();
    path_.clear();
}

}  // namespace virtual_pc
