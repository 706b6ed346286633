#include "platform/virtual_pc/frontends/sixel_image.h"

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

    std::vector<std::uint8_t> colours(spans.size() * 6);
    for (int band = 0; band < bands; ++band) {
        const int* rows = &screen_row[static_cast<std::size_t>(band) * 6];
        std::bitset<256> in_band;
        for (std::size_t s = 0; s < spans.size(); ++s)
            for (int k = 0; k < 6; ++k) {
                std::uint8_t c = rows[k] < 0 ? 0 : screen.video_memory[static_cast<std::size_t>(rows[k] * screen_width + spans[s].first)];
                colours[s * 6 + static_cast<std::size_t>(k)] = c;
                if (rows[k] >= 0) in_band.set(c);
            }
        bool first = true;
        for (int c = 0; c < 256; ++c) {
            if (!in_band.test(static_cast<std::size_t>(c))) continue;
            if (!first) out += '$';  // back to the band's start for the next colour
            first = false;
            out += '#';
            append_number(out, c);
            int run_bits = -1, run_count = 0, blank = 0;
            for (std::size_t s = 0; s < spans.size(); ++s) {
                int bits = 0;
                for (int k = 0; k < 6; ++k)
                    if (rows[k] >= 0 && colours[s * 6 + static_cast<std::size_t>(k)] == c) bits |= 1 << k;
                if (bits == run_bits) {
                    run_count += spans[s].second;
                    continue;
                }
                if (run_count > 0) {
                    if (run_bits == 0) blank += run_count;  // trailing blanks are left out
                    else {
                        if (blank > 0) append_run(out, 0, blank);
                        blank = 0;
                        append_run(out, run_bits, run_count);
                    }
                }
                run_bits = bits;
                run_count = spans[s].second;
            }
            if (run_count > 0 && run_bits != 0) {
                if (blank > 0) append_run(out, 0, blank);
                append_run(out, run_bits, run_count);
            }
        }
        if (band + 1 < bands) out += '-';
    }
    out += "\x1b\\";
}

}  // namespace virtual_pc
