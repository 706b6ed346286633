// Reads the pictures to pack: twelve image files in order, or one animated
// GIF or WebP from which twelve frames are picked; with a fill, fewer
// frames are made twelve. PNG, GIF, JPEG and WebP are accepted.
#pragma once
#include "frame_fill.h"
#include "image_input.h"
#include "image_limits.h"
#include "rgba_image.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pack {

// Which frames of one animation make the picture: frames start,
// start + step, ... (twelve of them), counting the animation's frames from
// 0; with a fill, the fewer of those there are (or fewer image files) are
// made twelve.
struct frame_choice {
    long long start = 0;
    long long step = 1;
    fill_method fill = fill_method::none;
};

// The image a file shows; for an animation, its first frame. An animated
// PNG whose still image is not its first frame is a failure (status 2).
rgba_image decode_still(const std::string& name, const image_data& image, const image_limits& limits);

// What an animation held, and how many of its frames the choice took.
struct chosen_frames {
    int held = 0;
    int taken = 0;
};

// Composes the frames of an animated GIF or WebP and hands each chosen
// frame to `take`, in order, as it comes. Fewer than twelve taken is a
// failure (status 2), unless the choice fills and at least one was taken;
// the failure comes after the frames there were have been handed on.
chosen_frames decode_chosen_frames(const std::string& name, const image_data& image, const frame_choice& choice,
                                   const image_limits& limits, const std::function<void(const rgba_view&)>& take);

// The twelve frames of the picture: which of the frames handed on each one
// is, and a note for standard error when an animation had more frames than
// were taken, or fewer, saying which were ("" otherwise).
struct picture_frames {
    std::array<int, frame_count> order{};
    std::string note;
};

// Reads twelve image files (fewer with a fill), or one animation, and hands
// its frames to `take` in order (each image is dropped once taken, so only
// one is held at a time): twelve, or with a fill the fewer there are. A
// wrong number of images, or any bad one, is a failure (status 2) naming it.
picture_frames read_twelve_frames(const std::vector<std::string>& paths, const frame_choice& choice,
                                  const image_limits& limits, const std::function<void(const rgba_view&)>& take);

}  // namespace pack
