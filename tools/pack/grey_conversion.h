// Turns a colour image into one frame of the 64 grey levels: luminance,
// fitted into 128 x 120 with its shape kept on the display, then quantised.
#pragma once
#include "picture.h"
#include "rgba_image.h"

#include <vector>

namespace pack {

enum class dither_method { none, ordered, floyd_steinberg };

// Where the fitted image lies in the frame; the rest is letterbox (index 0).
struct placement {
    int x = 0, y = 0, width = 0, height = 0;
};

// The shape of the pixels the picture is packed for. The display shows the
// 320 x 200 screen at 4:3, so each of its pixels is 6/5 as tall as it is
// wide; an image made for square pixels looks 20 % too wide there.
enum class pixel_shape { tall, square };

// The largest size that fits 128 x 120, centred, at which the image keeps
// its shape when shown with pixels of this shape. An image of exactly
// 128 x 120 is taken pixel for pixel, whatever the shape: it is already a
// frame (as --unpack writes them).
placement fit_into_frame(int image_width, int image_height, pixel_shape shape);

// A frame of grey levels before quantisation: 0.0 (black) to 63.0 (white),
// evenly spaced on the display's encoded (sRGB-like) scale, as the DAC's
// 64 levels are.
struct level_frame {
    std::vector<float> levels = std::vector<float>(frame_bytes, 0.0f);
    placement area;
};

// Rec. 709 luminance, computed in linear light with alpha composited over
// black, scaled in linear light (area averaging when reducing, linear
// interpolation when enlarging), then encoded back to levels.
level_frame grey_levels_of(const rgba_view& image, pixel_shape shape);

// A frame as the display shows it, on square pixels: each row of tall
// pixels becomes 6/5 of a row, so 128 x 120 frame pixels are 128 x 144.
inline constexpr int shown_frame_height = frame_height * 6 / 5;

// A frame's 8-bit greys (128 x 120, row after row) enlarged to 128 x 144,
// in linear light with linear interpolation, as an image is enlarged when
// packed; packed again with tall pixels it fits the frame exactly.
std::vector<std::uint8_t> shown_on_square_pixels(const std::uint8_t* greys);

// Quantises to indices 0..63. The letterbox stays exactly 0, and no
// dithering error crosses into it.
frame quantise(const level_frame& in, dither_method method);

}  // namespace pack
