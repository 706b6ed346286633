// Fuzzes what plovent-pack does with an image file: the signature, the
// PNG, GIF and JPEG readers, GIF frame composition with its disposals, and
// the conversion of each frame to grey levels, still and animated.
#include "failure.h"
#include "grey_conversion.h"
#include "image_decoding.h"

#include <cstddef>
#include <cstdint>

namespace {

// Smaller than the tool's own limits, so that each run stays quick; the
// code paths are the same.
pack::image_limits fuzzing_limits()
{
    pack::image_limits limits;
    limits.file_bytes = 1 << 20;
    limits.side = 2048;
    limits.pixels = 65536;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const pack::image_limits limits = fuzzing_limits();
    if (size > limits.file_bytes) return 0;
    pack::image_data image;
    image.data.assign(data, data + size);
    image.format = pack::format_of(data, size);
    // The last byte picks the conversion, so every path is reached.
    const std::uint8_t pick = size ? data[size - 1] : 0;
    const pack::pixel_shape shape = pick & 1 ? pack::pixel_shape::square : pack::pixel_shape::tall;
    const pack::dither_method dither = pack::dither_method((pick >> 1) % 3);
    const auto convert = [&](const pack::rgba_image& frame) {
        pack::quantise(pack::grey_levels_of(frame, shape), dither);
    };
    try {
        convert(pack::decode_still("fuzz", image, limits));
    } catch (const pack::failure&) {
    }
    if (image.format == pack::image_format::gif) {
        try {
            pack::frame_choice choice;
            choice.step = 1 + (pick >> 3) % 3;
            // Every frame is composed; converting the last one taken is
            // enough, the conversion is the same for each.
            pack::rgba_image last;
            pack::decode_chosen_frames("fuzz", image, choice, limits, [&](const pack::rgba_image& f) { last = f; });
            convert(last);
        } catch (const pack::failure&) {
        }
    }
    return 0;
}
