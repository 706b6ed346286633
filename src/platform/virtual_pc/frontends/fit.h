// Fitting the 320 x 200 screen, shown at 4:3, into an area: a terminal's
// cells or a window's pixels. Units may be non-square (a terminal cell is
// about twice as tall as wide), so the unit's own size is given.
#pragma once

namespace virtual_pc {

struct placement {
    int left, top;      // offset in units from the area's top left corner
    int width, height;  // size in units, at least 1 each
    friend bool operator==(const placement&, const placement&) = default;
};

// The largest 4:3 rectangle, in whole units, that fits an area of
// area_width x area_height units of unit_width x unit_height each, centred.
placement fit_4_3(int area_width, int area_height, int unit_width, int unit_height);

}  // namespace virtual_pc
