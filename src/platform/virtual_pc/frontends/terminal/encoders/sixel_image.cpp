#include "platform/virtual_pc/frontends/terminal/encoders/sixel_image.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <vector>

namespace virtual_pc {

namespace {

void append_number(std::string& out, int n)
{
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0) out += digits[--k];
}

// A run of `count` equal sixel columns.
void append_run(std::string& out, int bits, int count)
{
    char c = static_cast<char>('?' + bits);
    if (count > 3) {
        out += '!';
        append_number(out, count);
        out += c;
    } else {
        out.append(static_cast<std::size_t>(count), c);
    }
}

// The DAC's 6-bit level on sixel's 0-100 scale, rounded.
int percent(std::uint8_t level) { return ((level & 0x3F) * 200 + 63) / 126; }

}  // namespace

void append_sixel_image(std::string& out, const screen_view& screen, int picture_width, int picture_height,
                        pixel_rect part)
{
    int width = part.right - part.left, height = part.bottom - part.top;
    if (width <= 0 || height <= 0 || picture_width <= 0 || picture_height <= 0) return;

    // The image's columns as runs over screen columns: (screen column, count).
    std::vector<std::pair<int, int>> spans;
    for (int x = part.left; x < part.right; ++x) {
        int sx = std::min(x * screen_width / picture_width, screen_width - 1);
        if (!spans.empty() && spans.back().first == sx) ++spans.back().second;
        else spans.emplace_back(sx, 1);
    }

    // Each sixel row's six image rows as screen rows; and which colours the
    // image uses, to define only those.
    int bands = (height + 5) / 6;
    std::vector<int> screen_row(static_cast<std::size_t>(bands) * 6, -1);
    std::bitset<256> used;
    int previous_row = -1;
    for (int y = 0; y < height; ++y) {
        int sy = std::min((part.top + y) * screen_height / picture_height, screen_height - 1);
        screen_row[static_cast<std::size_t>(y)] = sy;
        if (sy == previous_row) continue;
        previous_row = sy;
        for (const auto& span : spans) used.set(screen.video_memory[static_cast<std::size_t>(sy * screen_width + span.first)]);
    }

    // DCS q with pixels of colour 0 drawn too (P2 = 1 leaves nothing
    // unset: every pixel is given); raster attributes: square pixels and
    // the image's size.
    out += "\x1bP0;1;0q\"1;1;";
    append_number(out, width);
    out += ';';
    append_number(out, height);
    for (int c = 0; c < 256; ++c) {
        if (!used.test(static_cast<std::size_t>(c))) continue;
        out += '#';
        append_number(out, c);
        out += ";2;";
        append_number(out, percent(screen.dac[3 * c]));
        out += ';';
        append_number(out, percent(screen.dac[3 * c + 1]));
        out += ';';
        append_number(out, percent(screen.dac[3 * c + 2]));
    }

    // Each band colour by colour, the most used first, and each colour may
    // also paint pixels that a colour drawn after it paints again: a later
    // colour's pixels are free to cover, so the first colour is usually one
    // run over the whole band and the others bridge the pixels of the
    // colours after them. In the format a sixel's set bits are painted in
    // the current colour over whatever is there, and '$' goes back to the
    // band's start, so the last colour drawn at a pixel is the one shown.
    // On the demo this sends about 30 % fewer bytes than giving each
    // colour only its own pixels.
    std::vector<int> left_of(spans.size() + 1, 0);  // image column where each span starts
    for (std::size_t s = 0; s < spans.size(); ++s) left_of[s + 1] = left_of[s] + spans[s].second;
    const std::size_t columns = spans.size();
    struct row_group {
        int row, bits;  // a screen row and the band's bits that show it
    };
    row_group groups[6];
    std::vector<std::uint8_t> ranks(6 * columns);  // each group's colours by the rank of their colour
    std::vector<int> order;
    int weight[256] = {}, first[256], last[256], rank[256];
    for (int band = 0; band < bands; ++band) {
        const int* rows = &screen_row[static_cast<std::size_t>(band) * 6];
        int n_groups = 0;
        for (int k = 0; k < 6; ++k) {
            if (rows[k] < 0) continue;
            if (n_groups > 0 && groups[n_groups - 1].row == rows[k]) groups[n_groups - 1].bits |= 1 << k;
            else groups[n_groups++] = {rows[k], 1 << k};
        }
        // How many pixels of the band each colour has, and its first and
        // last span.
        order.clear();
        for (int g = 0; g < n_groups; ++g) {
            const std::uint8_t* line = &screen.video_memory[static_cast<std::size_t>(groups[g].row * screen_width)];
            int height = std::popcount(static_cast<unsigned>(groups[g].bits));
            for (std::size_t s = 0; s < columns; ++s) {
                int c = line[spans[s].first];
                if (weight[c] == 0) order.push_back(c), first[c] = last[c] = static_cast<int>(s);
                first[c] = std::min(first[c], static_cast<int>(s));
                last[c] = std::max(last[c], static_cast<int>(s));
                weight[c] += height * spans[s].second;
            }
        }
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return weight[a] != weight[b] ? weight[a] > weight[b] : a < b; });
        for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<int>(i);
        for (int g = 0; g < n_groups; ++g) {
            const std::uint8_t* line = &screen.video_memory[static_cast<std::size_t>(groups[g].row * screen_width)];
            for (std::size_t s = 0; s < columns; ++s)
                ranks[static_cast<std::size_t>(g) * columns + s] = static_cast<std::uint8_t>(rank[line[spans[s].first]]);
        }

        for (std::size_t i = 0; i < order.size(); ++i) {
            int c = order[i];
            weight[c] = 0;
            if (i > 0) out += '$';  // back to the band's start for the next colour
            out += '#';
            append_number(out, c);
            if (left_of[first[c]] > 0) append_run(out, 0, left_of[first[c]]);
            // The run being made: its bits and first span. Its bits hold
            // the colour's own pixels in each of its spans and none of a
            // colour drawn before it; a new run takes every pixel it may,
            // the likelier to go on.
            const std::size_t begin = static_cast<std::size_t>(first[c]), end = static_cast<std::size_t>(last[c]) + 1;
            const int me = static_cast<int>(i);
            int bits = -1;
            std::size_t from = begin;
            for (std::size_t k = begin; k < end; ++k) {
                int own = 0, free = 0;
                for (int g = 0; g < n_groups; ++g) {
                    int r = ranks[static_cast<std::size_t>(g) * columns + k];
                    if (r == me) own |= groups[g].bits;
                    if (r >= me) free |= groups[g].bits;
                }
                if (bits >= 0 && (own & ~bits) == 0 && (bits & ~free) == 0) continue;
                if (bits >= 0) append_run(out, bits, left_of[k] - left_of[from]);
                bits = own != 0 ? free : 0;
                from = k;
            }
            append_run(out, bits, left_of[end] - left_of[from]);
        }
        if (band + 1 < bands) out += '-';
    }
    out += "\x1b\\";
}

}  // namespace virtual_pc
