// What the page calls to make a picture file from images the browser has
// decoded: plovent-pack's own size limits, fitting, grey conversion and
// dithering, so that an image dropped on the page packs to the bytes
// plovent-pack writes for it. The page decodes (the browser's decoders
// take the place of libpng, giflib and libjpeg) and puts the frames
// together.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "failure.h"
#include "frame_fill.h"
#include "grey_conversion.h"
#include "image_limits.h"

namespace {

std::string last_message;  // why the last call refused, for the page

}  // namespace

extern "C" {

// Whether an image of width x height may be packed; otherwise the reason
// (plovent-pack's own words, naming the image) is left for pack_message.
EMSCRIPTEN_KEEPALIVE int pack_size_allowed(const char* name, int width, int height)
{
    try {
        pack::check_image_size(name, width, height, pack::image_limits{});
        return 1;
    } catch (const pack::failure& f) {
        last_message = f.what();
        return 0;
    }
}

// The largest image file plovent-pack reads, in bytes.
EMSCRIPTEN_KEEPALIVE double pack_file_limit() { return double(pack::image_limits{}.file_bytes); }

EMSCRIPTEN_KEEPALIVE const char* pack_message() { return last_message.c_str(); }

// One frame (128 x 120 grey indices, into frame) from width x height RGBA
// pixels, as plovent-pack --pixels tall|square --dither none|ordered|fs
// makes it. shape: 0 tall, 1 square; dither: 0 none, 1 ordered, 2 fs.
EMSCRIPTEN_KEEPALIVE int pack_frame(const std::uint8_t* rgba, int width, int height, int shape, int dither,
                                    std::uint8_t* frame)
{
    const pack::rgba_view image{width, height, rgba};
    const auto pixels = shape == 1 ? pack::pixel_shape::square : pack::pixel_shape::tall;
    const auto method = dither == 1   ? pack::dither_method::ordered
                        : dither == 2 ? pack::dither_method::floyd_steinberg
                                      : pack::dither_method::none;
    try {
        const pack::frame out = pack::quantise(pack::grey_levels_of(image, pixels), method);
        std::copy(out.begin(), out.end(), frame);
        return 1;
    } catch (const std::bad_alloc&) {
        last_message = "out of memory";
        return 0;
    }
}

// Which of count frames (1 or more) each of the twelve is, into order[12],
// as --fill none|repeat|bounce (how: 0, 1, 2) takes them.
EMSCRIPTEN_KEEPALIVE void pack_fill_order(int count, int how, int* order)
{
    const auto method = how == 1 ? pack::fill_method::repeat : how == 2 ? pack::fill_method::bounce : pack::fill_method::none;
    const auto taken = pack::fill_order(count, method);
    std::copy(taken.begin(), taken.end(), order);
}

}  // extern "C"
