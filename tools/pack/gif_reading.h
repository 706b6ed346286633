// GIF images, read with giflib, and composed frame by frame as a viewer
// shows them: each frame drawn over what the one before left, after that
// one's disposal (none, back to transparent, or back to what was there).
#pragma once
#include "file_io.h"
#include "image_limits.h"
#include "rgba_image.h"

#include <functional>
#include <string>

namespace pack {

// Composes frames 0 to last_needed of a GIF file held in memory, calling
// `take(k, canvas)` with each composed frame k (the canvas is the logical
// screen; pixels no frame has drawn are transparent). Frames after
// last_needed are counted but not decoded. Returns the number of frames.
// `name` is for messages; a damaged or oversized image is a failure
// (status 2).
int compose_gif_frames(const std::string& name, const bytes& file, const image_limits& limits, int last_needed,
                       const std::function<void(int, const rgba_view&)>& take);

}  // namespace pack
