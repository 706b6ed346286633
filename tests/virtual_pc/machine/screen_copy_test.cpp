// What changed between two screens as a viewer sees it: the pixels whose
// index changed, or, under another DAC, whose shown colour changed.
#include "platform/virtual_pc/machine/screen_copy.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace virtual_pc {
namespace {

TEST(ScreenCopy, ChangedRectangleBoundsEveryChangedPixel)
{
    struct {
        std::vector<std::pair<int, int>> changed;  // (x, y)
        rectangle expected;
    } cases[] = {
        {{}, {}},
        {{{0, 0}}, {0, 0, 1, 1}},
        {{{319, 199}}, {319, 199, 1, 1}},
        {{{10, 5}, {200, 119}}, {10, 5, 191, 115}},
        {{{5, 50}, {300, 50}}, {5, 50, 296, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed.size());
        screen_copy a, b;
        for (auto [x, y] : c.changed) b.pixels[y * screen_width + x] = 7;
        EXPECT_EQ(changed_rectangle(a.view(), b.view()), c.expected);
        EXPECT_EQ(changed_rectangle(b.view(), a.view()), c.expected) << "either way round";
    }
}

TEST(ScreenCopy, UnderAnotherDacOnlyPixelsThatLookDifferentCount)
{
    screen_copy before;
    before.pixels[10 * screen_width + 20] = 1;  // index 1 in a corner of its own
    before.pixels[150 * screen_width + 300] = 2;
    struct {
        const char* name;
        int register_changed;
        rectangle expected;
    } cases[] = {
        {"a register no pixel uses", 200, {}},
        {"the one pixel's register", 1, {20, 10, 1, 1}},
        {"the register of every other pixel", 0, whole_screen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen_copy after = before;
        after.dac[c.register_changed * 3 + 1] = 40;
        EXPECT_EQ(changed_rectangle(before.view(), after.view()), c.expected);
    }
    // Two indices swapped along with their colours look the same.
    screen_copy swapped = before;
    swapped.dac[3 * 1] = 9;
    swapped.dac[3 * 2] = 5;
    before.dac[3 * 1] = 5;
    before.dac[3 * 2] = 9;
    std::swap(swapped.pixels[10 * screen_width + 20], swapped.pixels[150 * screen_width + 300]);
    EXPECT_TRUE(changed_rectangle(before.view(), swapped.view()).empty());
}

TEST(ScreenCopy, KeepsWhatWasPresentedAfterTheScreenChanges)
{
    screen_copy live;
    live.pixels[123] = 5;
    live.dac[7] = 33;
    screen_copy kept;
    kept.assign(live.view(42));
    live.pixels[123] = 6;
    EXPECT_EQ(kept.pixels[123], 5);
    EXPECT_EQ(kept.dac[7], 33);
    EXPECT_EQ(kept.view(9).tick, 9);
}

}  // namespace
}  // namespace virtual_pc
