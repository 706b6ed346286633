// WebP images, still or animated, read with libwebp's animation decoder,
// which composes each frame as the format says: drawn over the canvas the
// frame before left (blended with it by the frame's alpha, or replacing
// it), after that frame's disposal (left in place, or its rectangle
// cleared to transparent).
#pragma once
#include "file_io.h"
#include "image_limits.h"
#include "rgba_image.h"

#include <functional>
#include <string>

namespace pack {

// Composes frames 0 to last_needed of a WebP file held in memory (a still
// WebP is one frame), calling `take(k, canvas)` with each composed frame k,
// lent from the decoder;
// pixels no frame has drawn are transparent. Frames after last_needed are
// counted but not decoded. Returns the number of frames. `name` is for
// messages; a damaged image, or one beyond the limits (its canvas, its
// number of frames, or the canvas pixels all the frames needed would
// compose), is a failure (status 2) before anything is decoded.
int compose_webp_frames(const std::string& name, const bytes& file, const image_limits& limits, int last_needed,
                        const std::function<void(int, const rgba_view&)>& take);

}  // namespace pack
