// Turns a colour image into one frame of the 64 grey levels: luminance,
// fitted into 128 x 120 with its aspect kept, then quantised.
#pragma once
#include "image_decoding.h"
#include "picture.h"

#include <vector>

namespace pack {

enum class dither_method { none, ordered, floyd_steinberg };

// Where the fitted image lies in the frame; the rest is letterbox (index 0).
struct placement {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest size of the image's aspect that fits 128 x 120, centred.
placement fit_into_frame(int image_width, int image_height);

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
level_frame grey_levels_of(const rgba_image& image);

// Quantises to indices 0..63. The letterbox stays exactly 0, and no
// dithering error crosses into it.
frame quantise(const level_frame& in, dither_method method);

}  // namespace pack
