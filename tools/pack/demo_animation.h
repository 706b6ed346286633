// The built-in demo: a chequered ring tumbling above a tiled floor, lit from
// the upper left, in the 64 greys. It turns through its half-turn symmetry
// in twelve equal steps, so frame 11 leads back into frame 0 without a jump.
#pragma once
#include "grey_conversion.h"
#include "picture.h"

namespace pack {

// One frame before quantisation (levels 0.0 to 63.0).
level_frame demo_frame_levels(int k);

// The whole demo picture file; the same bytes on every run.
picture demo_picture();

}  // namespace pack
