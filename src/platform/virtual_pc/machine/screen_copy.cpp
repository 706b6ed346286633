#include "platform/virtual_pc/machine/screen_copy.h"

#include <algorithm>
#include <cstring>

namespace virtual_pc {
namespace {

bool same_colour(std::span<const std::uint8_t, dac_bytes> a, std::uint8_t ia,
                 std::span<const std::uint8_t, dac_bytes> b, std::uint8_t ib)
{
    return a[ia * 3] == b[ib * 3] && a[ia * 3 + 1] == b[ib * 3 + 1] && a[ia * 3 + 2] == b[ib * 3 + 2];
}

// The bounding box of the pixels for which differs(offset) holds; rows are
// narrowed first, then each remaining row only outside the columns already
// known to change.
template <class Differs, class RowDiffers>
rectangle bounding_box(Differs differs, RowDiffers row_differs)
{
    int top = 0;
    while (top < screen_height && !row_differs(top)) ++top;
    if (top == screen_height) return {};
    int bottom = screen_height - 1;
    while (!row_differs(bottom)) --bottom;

    int left = screen_width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const int row = y * screen_width;
        for (int x = 0; x < left; ++x)
            if (differs(row + x)) {
                left = x;
                break;
            }
        for (int x = screen_width - 1; x > right; --x)
            if (differs(row + x)) {
                right = x;
                break;
            }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

void screen_copy::assign(const screen_view& view)
{
    std::copy(view.video_memory.begin(), view.video_memory.end(), pixels.begin());
    std::copy(view.dac.begin(), view.dac.end(), dac.begin());
    has_text = view.text != nullptr;
    if (has_text) text = *view.text;
}

rectangle changed_rectangle(const screen_view& before, const screen_view& after)
{
    const std::uint8_t* a = before.video_memory.data();
    const std::uint8_t* b = after.video_memory.data();
    if (std::equal(before.dac.begin(), before.dac.end(), after.dac.begin())) {
        // The usual case: one palette, so a pixel changed when its index did.
        // Whole rows are compared with memcmp, many bytes at a time: this
        // runs at every present, and most rows are the same.
        if (std::memcmp(a, b, video_memory_bytes) == 0) return {};
        return bounding_box([&](int i) { return a[i] != b[i]; },
                            [&](int y) { return std::memcmp(a + y * screen_width, b + y * screen_width, screen_width) != 0; });
    }
    auto differs = [&](int i) { return !same_colour(before.dac, a[i], after.dac, b[i]); };
    return bounding_box(differs, [&](int y) {
        for (int x = 0; x < screen_width; ++x)
            if (differs(y * screen_width + x)) return true;
        return false;
    });
}

bool colours_differ_in(const screen_copy& screen, const rectangle& area, const dac_registers& other)
{
    std::array<bool, 256> used{};
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) used[screen.pixels[y * screen_width + x]] = true;
    for (int i = 0; i < 256; ++i)
        if (used[i] && !same_colour(screen.dac, (std::uint8_t)i, other, (std::uint8_t)i)) return true;
    return false;
}

}  // namespace virtual_pc
