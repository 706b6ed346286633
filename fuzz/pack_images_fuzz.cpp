// Fuzzes what plovent-pack does with an image file: the signature, the
// PNG (and the tell of an animated one), GIF, JPEG (with its Exif
// orientation) and WebP readers, the composition of GIF and WebP frames
// with their blends and disposals, the fill of fewer than twelve, and the
// conversion of each frame to grey levels, still and animated.
#include "exif_orientation.h"
#include "failure.h"
#include "grey_conversion.h"
#include "image_decoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Smaller than the tool's own limits, so that each run stays quick; the
// code paths are the same.
pack::image_limits fuzzing_limits()
{
    pack::image_limits limits;
    limits.file_bytes = 1 << 20;
    limits.side = 2048;
    limits.pixels = 65536;
    limits.frames = 1000;
    limits.composed_pixels = 64 * 65536;
    return limits;
}

// What every decoded image or frame must be: within the limits, with its
// pixels (AddressSanitizer checks that all of them can be read, as the
// conversion reads them).
void check_image(const pack::rgba_view& image, const pack::image_limits& limits)
{
    if (image.width < 1 || image.height < 1 || image.width > limits.side || image.height > limits.side ||
        std::uint64_t(image.width) * std::uint64_t(image.height) > limits.pixels || !image.pixels)
        std::abort();
}

// What every frame must be: greys only (0 to 63), black outside the
// fitted area.
void check_frame(const pack::frame& frame, const pack::placement& area)
{
    for (int y = 0; y < pack::frame_height; ++y)
        for (int x = 0; x < pack::frame_width; ++x) {
            const std::uint8_t index = frame[std::size_t(y) * pack::frame_width + std::size_t(x)];
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            if (index >= pack::grey_levels || (!inside && index != 0)) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const pack::image_limits limits = fuzzing_limits();
    if (size > limits.file_bytes) return 0;
    // Exif data on its own, as a JPEG's APP1 segment holds it, reaches the
    // Exif reader without a JPEG around it.
    if (pack::is_exif_segment(data, size)) {
        const pack::orientation o = pack::exif_orientation(data, size);
        if (o < 1 || o > 8) std::abort();
        return 0;
    }
    pack::image_data image;
    image.data.assign(data, data + size);
    image.format = pack::format_of(data, size);
    // The last byte picks the conversion, so every path is reached.
    const std::uint8_t pick = size ? data[size - 1] : 0;
    const pack::pixel_shape shape = pick & 1 ? pack::pixel_shape::square : pack::pixel_shape::tall;
    const pack::dither_method dither = pack::dither_method((pick >> 1) % 3);
    const auto convert = [&](const pack::rgba_view& image) {
        check_image(image, limits);
        const pack::level_frame levels = pack::grey_levels_of(image, shape);
        check_frame(pack::quantise(levels, dither), levels.area);
    };
    try {
        const pack::rgba_image still = pack::decode_still("fuzz", image, limits);
        if (still.pixels.size() != still.view().bytes()) std::abort();
        convert(still.view());
    } catch (const pack::failure&) {
    }
    if (image.format == pack::image_format::gif || image.format == pack::image_format::webp) {
        try {
            pack::frame_choice choice;
            choice.step = 1 + (pick >> 3) % 3;
            choice.fill = pack::fill_method((pick >> 5) % 3);
            // Every frame is composed; converting the last one taken is
            // enough, the conversion is the same for each.
            pack::rgba_image last;
            int taken = 0;
            const pack::chosen_frames chosen =
                pack::decode_chosen_frames("fuzz", image, choice, limits, [&](const pack::rgba_view& f) {
                    last = pack::rgba_image::copy_of(f);
                    ++taken;
                });
            const bool filled = choice.fill != pack::fill_method::none && taken >= 1 && taken < pack::frame_count;
            if (taken != chosen.taken || (taken != pack::frame_count && !filled) || chosen.held < taken) std::abort();
            for (int k : pack::fill_order(taken, choice.fill))
                if (k < 0 || k >= taken) std::abort();
            convert(last.view());
        } catch (const pack::failure&) {
        }
    }
    return 0;
}
