#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"

#include <algorithm>

#include "platform/virtual_pc/machine/screen_pixels.h"

namespace virtual_pc {

namespace {

// The block for each set of quadrants drawn in the foreground colour:
// bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr const char* quadrant_blocks[16] = {
    " ", "\u2598", "\u259D", "\u2580", "\u2596", "\u258C", "\u259E", "\u259B",
    "\u2597", "\u259A", "\u2590", "\u259C", "\u2584", "\u2599", "\u259F", "\u2588",
};

// xterm's values for the 16 colours (SGR 30-37 and 90-97).
constexpr std::uint32_t sixteen[16] = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// What a split must gain to be drawn: a smooth gradient is better shown
// flat, or as halves, than as a speckle of quadrants; an edge (text, a
// panel's border) gains far more than this.
constexpr int split_penalty[8] = {0, 1200, 1200, 500, 1200, 500, 2400, 1200};

int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

int distance(std::uint32_t a, std::uint32_t b)
{
    int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
    return dr * dr + dg * dg + db * db;
}

// The colour of entry i of the 256-colour palette (16-255: the 6 x 6 x 6
// cube and 24 greys).
std::uint32_t palette_256(int i)
{
    if (i >= 232) {
        std::uint32_t v = static_cast<std::uint32_t>(8 + (i - 232) * 10);
        return v << 16 | v << 8 | v;
    }
    static constexpr std::uint32_t level[6] = {0, 95, 135, 175, 215, 255};
    int k = i - 16;
    return level[k / 36] << 16 | level[k / 6 % 6] << 8 | level[k % 6];
}

void append_number(std::string& out, int n)
{
    if (n >= 100) out += static_cast<char>('0' + n / 100);
    if (n >= 10) out += static_cast<char>('0' + n / 10 % 10);
    out += static_cast<char>('0' + n % 10);
}

std::vector<int> half_cell_edges(int cells, int pixels)
{
    std::vector<int> edges(static_cast<std::size_t>(2 * cells + 1));
    for (int i = 0; i <= 2 * cells; ++i) edges[static_cast<std::size_t>(i)] = i * pixels / (2 * cells);
    return edges;
}

}  // namespace

block_symbols::block_symbols(int columns, int rows, terminal_colours colours)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)), colours_(colours), nearest_256_(1 << 15, -1)
{
    auto spans = [](int cells, int pixels) {
        std::vector<int> e = half_cell_edges(cells, pixels);
        std::vector<span> out;
        for (std::size_t i = 0; i + 1 < e.size(); ++i) {
            int first = std::min(e[i], pixels - 1);
            out.push_back({first, std::max(e[i + 1], first + 1)});  // at least one pixel
        }
        return out;
    };
    x_spans_ = spans(columns_, screen_width);
    y_spans_ = spans(rows_, screen_height);
}

std::uint8_t block_symbols::indexed_256(std::uint32_t rgb)
{
    int key = (red(rgb) >> 3) << 10 | (green(rgb) >> 3) << 5 | (blue(rgb) >> 3);
    std::int16_t& found = nearest_256_[static_cast<std::size_t>(key)];
    if (found < 0) {
        int best = 16, best_distance = 1 << 30;
        for (int i = 16; i < 256; ++i) {
            int d = distance(rgb, palette_256(i));
            if (d < best_distance) best_distance = d, best = i;
        }
        found = static_cast<std::int16_t>(best);
    }
    return static_cast<std::uint8_t>(found);
}

void block_symbols::append_colour(std::string& out, std::uint32_t rgb, bool background)
{
    switch (colours_) {
    case terminal_colours::truecolor:
        out += background ? "\x1b[48;2;" : "\x1b[38;2;";
        append_number(out, red(rgb));
        out += ';';
        append_number(out, green(rgb));
        out += ';';
        append_number(out, blue(rgb));
        break;
    case terminal_colours::indexed_256:
        out += background ? "\x1b[48;5;" : "\x1b[38;5;";
        append_number(out, indexed_256(rgb));
        break;
    case terminal_colours::indexed_16: {
        int best = 0, best_distance = 1 << 30;
        for (int i = 0; i < 16; ++i) {
            int d = distance(rgb, sixteen[i]);
            if (d < best_distance) best_distance = d, best = i;
        }
        out += "\x1b[";
        append_number(out, (best < 8 ? 30 : 82) + best + (background ? 10 : 0));
        break;
    }
    }
    out += 'm';
}

void block_symbols::append_row(std::string& out, const screen_view& screen, int row, int first_column, int end_column)
{
    std::uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<std::uint32_t>(dac_to_8bit(screen.dac[3 * i])) << 16 |
                     static_cast<std::uint32_t>(dac_to_8bit(screen.dac[3 * i + 1])) << 8 | dac_to_8bit(screen.dac[3 * i + 2]);
    // The colour a terminal shows for what was last set; -1: not known.
    std::int64_t shown_fg = -1, shown_bg = -1;
    std::uint32_t last_fg_q = 0, last_bg_q = 0;
    for (int column = first_column; column < end_column; ++column) {
        // The average colour of each quadrant.
        std::uint32_t q[4];
        for (int k = 0; k < 4; ++k) {
            const span& xs = x_spans_[static_cast<std::size_t>(2 * column + (k & 1))];
            const span& ys = y_spans_[static_cast<std::size_t>(2 * row + (k >> 1))];
            int r = 0, g = 0, b = 0, n = 0;
            for (int y = ys.first; y < ys.end; ++y) {
                const std::uint8_t* line = screen.video_memory.data() + y * screen_width;
                for (int x = xs.first; x < xs.end; ++x, ++n) {
                    std::uint32_t c = palette[line[x]];
                    r += red(c), g += green(c), b += blue(c);
                }
            }
            q[k] = static_cast<std::uint32_t>((r + n / 2) / n) << 16 | static_cast<std::uint32_t>((g + n / 2) / n) << 8 |
                   static_cast<std::uint32_t>((b + n / 2) / n);
        }
        // The split of the four into two colours that fits them best (the
        // bottom right quadrant is always in the background group here).
        int best_mask = 0, best_error = 1 << 30;
        std::uint32_t best_fg = q[0], best_bg = q[0];
        for (int mask = 0; mask < 8; ++mask) {
            int sum[2][3] = {}, count[2] = {};
            for (int k = 0; k < 4; ++k) {
                int group = (mask >> k & 1) ? 0 : 1;
                sum[group][0] += red(q[k]), sum[group][1] += green(q[k]), sum[group][2] += blue(q[k]);
                ++count[group];
            }
            std::uint32_t mean[2] = {0, 0};
            for (int g = 0; g < 2; ++g)
                if (count[g])
                    mean[g] = static_cast<std::uint32_t>(sum[g][0] / count[g]) << 16 |
                              static_cast<std::uint32_t>(sum[g][1] / count[g]) << 8 |
                              static_cast<std::uint32_t>(sum[g][2] / count[g]);
            int error = split_penalty[mask];
            for (int k = 0; k < 4; ++k) error += distance(q[k], mean[(mask >> k & 1) ? 0 : 1]);
            if (error < best_error) {
                best_error = error, best_mask = mask, best_fg = mean[0], best_bg = mean[1];
                if (error == 0) break;
            }
        }
        // Drawn the other way round (the inverse block, colours swapped)
        // when that needs fewer colour changes.
        int mask = best_mask;
        std::uint32_t fg = best_fg, bg = best_bg;
        auto changes = [&](int m, std::uint32_t f, std::uint32_t b) {
            return (m != 0 && (shown_fg < 0 || f != last_fg_q)) + (m != 15 && (shown_bg < 0 || b != last_bg_q));
        };
        if (changes(15 - mask, bg, fg) < changes(mask, fg, bg)) {
            mask = 15 - mask;
            std::swap(fg, bg);
        }
        if (mask != 0 && (shown_fg < 0 || fg != last_fg_q)) {
            append_colour(out, fg, false);
            shown_fg = 1, last_fg_q = fg;
        }
        if (mask != 15 && (shown_bg < 0 || bg != last_bg_q)) {
            append_colour(out, bg, true);
            shown_bg = 1, last_bg_q = bg;
        }
        out += quadrant_blocks[mask];
    }
}

}  // namespace virtual_pc
