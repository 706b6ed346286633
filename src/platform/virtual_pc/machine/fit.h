// Fitting the 320 x 200 screen, shown at 4:3, into an area: a terminal's
// cells or a window's pixels. Units may be non-square (a terminal cell is
// about twice as tall as wide), so the unit's own size is given.
#pragma once
#include "platform/virtual_pc/machine/rectangle.h"

namespace virtual_pc {

// The largest 4:3 rectangle, in whole units, that fits an area of
// area_width x area_height units of unit_width x unit_height each, centred
// (its offset counted from the area's top left corner; at least 1 unit
// wide and high).
rectangle fit_4_3(int area_width, int area_height, int unit_width, int unit_height);

}  // namespace virtual_pc
