#include "platform/virtual_pc/frontends/terminal/encoders/sixel_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

std::vector<int> nearest_screen_rows(int height)
{
    std::vector<int> rows(static_cast<std::size_t>(std::max(height, 0)));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = std::min(y * screen_height / height, screen_height - 1);
    return rows;
}

std::vector<int> banded_screen_rows(int height, std::span<const int> image_tops)
{
    // Shrunk or one to one, every row is one image row or none: nothing to
    // choose.
    if (height <= screen_height) return nearest_screen_rows(height);

    // The band of each image row, numbered down the picture.
    std::vector<int> band(static_cast<std::size_t>(height));
    int number = -1;
    for (std::size_t t = 0, y = 0; y < band.size(); ++y) {
        bool top = t < image_tops.size() && static_cast<std::size_t>(image_tops[t]) == y;
        if (top) ++t;
        std::size_t since = y - (t > 0 ? static_cast<std::size_t>(image_tops[t - 1]) : 0);
        if (top || since % 6 == 0) ++number;
        band[y] = number;
    }

    // Screen row i starts at image row b_i, b_0 = 0 and b_200 = height;
    // each row is `low` or `low + 1` tall and |b_i - i * s| <= 3/2, that is
    // |2 * (200 * b_i - i * height)| <= 3 * 200. The rows are chosen by
    // dynamic programming over i, the state being b_i: least bands crossed
    // (a row [a, b) lies in band[b - 1] - band[a] + 1 bands), then least
    // distance from the nearest-neighbour boundaries.
    const int low = height / screen_height;
    const int slack = 3 * screen_height;  // twice the allowed offset, times 200
    auto offset = [&](int i, int b) { return std::abs(2 * (screen_height * b - i * height)); };
    struct state {
        std::int64_t cost = std::numeric_limits<std::int64_t>::max();
        int from = -1;
    };
    // Boundary i lies in [first(i), first(i) + width).
    auto first = [&](int i) { return (2 * i * height - slack + 2 * screen_height - 1) / (2 * screen_height); };
    const int width = 4;
    std::vector<state> states(static_cast<std::size_t>((screen_height + 1) * width));
    auto at = [&](int i, int b) -> state* {
        int k = b - first(i);
        if (k < 0 || k >= width || offset(i, b) > slack) return nullptr;
        return &states[static_cast<std::size_t>(i * width + k)];
    };
    at(0, 0)->cost = 0;
    constexpr std::int64_t per_band = 1 << 20;  // bands first, distance after
    for (int i = 0; i < screen_height; ++i)
        for (int k = 0; k < width; ++k) {
            int b = first(i) + k;
            state* from = at(i, b);
            if (!from || from->cost == std::numeric_limits<std::int64_t>::max()) continue;
            for (int tall : {low, low + 1}) {
                int next = b + tall;
                state* to = at(i + 1, next);
                if (!to || next > height) continue;
                std::int64_t cost =
                    from->cost +
                    per_band * (band[static_cast<std::size_t>(next - 1)] - band[static_cast<std::size_t>(b)] + 1) +
                    offset(i + 1, next);
                if (cost < to->cost) *to = {cost, b};
            }
        }
    state* end = at(screen_height, height);
    if (!end || end->from < 0) return nearest_screen_rows(height);

    std::vector<int> rows(static_cast<std::size_t>(height));
    for (int i = screen_height, b = height; i > 0; --i) {
        int a = at(i, b)->from;
        std::fill(rows.begin() + a, rows.begin() + b, i - 1);
        b = a;
    }
    return rows;
}

}  // namespace virtual_pc
