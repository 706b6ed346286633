// Reading the two panels of a presented screen.
#pragma once
#include <gtest/gtest.h>

#include "harness.h"

namespace plovent_test {

inline constexpr int fast_panel_x = 0;
inline constexpr int slow_panel_x = 160;

// True when the panel at x holds frame `frame` of the test picture exactly.
inline bool panel_holds(const screen_shot& s, int x, int frame)
{
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 128; ++c)
            if (s.pixel(x + c, r) != picture_byte(frame, r, c)) return false;
    return true;
}

inline bool panel_empty(const screen_shot& s, int x)
{
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 128; ++c)
            if (s.pixel(x + c, r) != 0) return false;
    return true;
}

// Every pixel of rows 0 to 119 outside the two panels is still 0.
inline bool outside_panels_untouched(const screen_shot& s)
{
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x) {
            bool in_panel = x < 128 || (x >= 160 && x < 288);
            if (!in_panel && s.pixel(x, y) != 0) return false;
        }
    return true;
}

}  // namespace plovent_test
