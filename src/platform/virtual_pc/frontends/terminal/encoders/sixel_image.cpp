#include "platform/virtual_pc/frontends/terminal/encoders/sixel_image.h"

#include <algorithm>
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

    // Each band in one pass over its columns: for each colour, the runs of
    // columns where it is drawn and with which of the six rows; then each
    // colour's runs, with the gaps between them as blank runs.
    std::vector<int> left_of(spans.size() + 1, 0);  // image column where each span starts
    for (std::size_t s = 0; s < spans.size(); ++s) left_of[s + 1] = left_of[s] + spans[s].second;
    struct run {
        int first, end, bits;  // image columns [first, end)
    };
    std::vector<std::vector<run>> runs(256);
    std::vector<int> touched;
    for (int band = 0; band < bands; ++band) {
        const int* rows = &screen_row[static_cast<std::size_t>(band) * 6];
        touched.clear();
        for (std::size_t s = 0; s < spans.size(); ++s) {
            int column_colours[6], column_bits[6], n = 0;
            for (int k = 0; k < 6; ++k) {
                if (rows[k] < 0) continue;
                int c = screen.video_memory[static_cast<std::size_t>(rows[k] * screen_width + spans[s].first)];
                int found = 0;
                while (found < n && column_colours[found] != c) ++found;
                if (found == n) column_colours[n] = c, column_bits[n++] = 0;
                column_bits[found] |= 1 << k;
            }
            for (int m = 0; m < n; ++m) {
                std::vector<run>& r = runs[static_cast<std::size_t>(column_colours[m])];
                if (r.empty()) touched.push_back(column_colours[m]);
                if (!r.empty() && r.back().end == left_of[s] && r.back().bits == column_bits[m]) r.back().end = left_of[s + 1];
                else r.push_back({left_of[s], left_of[s + 1], column_bits[m]});
            }
        }
        std::sort(touched.begin(), touched.end());
        bool first = true;
        for (int c : touched) {
            if (!first) out += '$';  // back to the band's start for the next colour
            first = false;
            out += '#';
            append_number(out, c);
            int at = 0;
            for (const run& r : runs[static_cast<std::size_t>(c)]) {
                if (r.first > at) append_run(out, 0, r.first - at);
                append_run(out, r.bits, r.end - r.first);
                at = r.end;
            }
            runs[static_cast<std::size_t>(c)].clear();
        }
        if (band + 1 < bands) out += '-';
    }
    out += "\x1b\\";
}

}  // namespace virtual_pc
