// Reads the pictures to pack: twelve image files in order, or one animated
// GIF from which twelve frames are picked. PNG, GIF and JPEG are accepted.
#pragma once
#include "image_input.h"
#include "image_limits.h"
#include "rgba_image.h"

#include <functional>
#include <string>
#include <vector>

namespace pack {

// Which frames of one animated GIF make the picture: frames start,
// start + step, ... (twelve of them), counting the GIF's frames from 0.
struct frame_choice {
    long long start = 0;
    long long step = 1;
};

// The image a file shows; for a GIF, its first frame.
rgba_image decode_still(const std::string& name, const image_data& image, const image_limits& limits);

// Composes the frames of an animated GIF and hands each chosen frame to
// `take`, in order, as it comes. Returns how many frames the GIF holds;
// fewer than the choice needs is a failure (status 2), after the frames
// there were have been handed on.
int decode_chosen_frames(const std::string& name, const image_data& image, const frame_choice& choice,
                         const image_limits& limits, const std::function<void(const rgba_image&)>& take);

// Reads twelve image files, or one animated GIF, and hands the twelve
// frames to `take` in order (each image is dropped once taken, so only one
// is held at a time). Returns a note for standard error when a GIF had more
// frames than were taken, saying which were; otherwise "". A wrong number
// of images, or any bad one, is a failure (status 2) naming it.
std::string read_twelve_frames(const std::vector<std::string>& paths, const frame_choice& choice,
                               const image_limits& limits, const std::function<void(const rgba_image&)>& take);

}  // namespace pack
