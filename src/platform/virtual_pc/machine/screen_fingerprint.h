// A fingerprint of an area of the presented screen: what a front end keeps
// its drawings under, asked at every presented step.
#pragma once
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// A 64-bit fingerprint of the columns [x0, x1) of video memory (all rows)
// and the DAC: equal contents give equal values; different ones, in
// practice, different values.
std::uint64_t columns_fingerprint(const screen_view& screen, int x0, int x1);

// The same of the area [x0, x1) x [y0, y1) of video memory and the DAC. The
// area itself enters the value: the same bytes read from another area give
// another value.
std::uint64_t area_fingerprint(const screen_view& screen, int x0, int y0, int x1, int y1);

}  // namespace virtual_pc
