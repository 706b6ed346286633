#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "native/utf8.h"
#include "platform/virtual_pc/machine/screen_pixels.h"

namespace virtual_pc {

namespace {

// The block for each set of quadrants drawn in the foreground colour:
// bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr std::string_view quadrant_blocks[16] = {
    " ",      "\u2598", "\u259D", "\u2580", "\u2596", "\u258C", "\u259E", "\u259B",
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

// How many quadrants each set of them holds (bit k: quadrant k).
constexpr int quadrants_in[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The split of a cell's four quadrants (their mean colours q, on
// `channels` channels) into two groups that fits them best; the bottom
// right quadrant is always in the background group. A split's error, the
// squared distances of the quadrants from their group's mean m (S the
// group's sum, n its size), is sum(q^2) - sum over groups of m (2 S - n m),
// exactly, counted `weight` times (three for greys found on their one
// channel). The splits are tried in order, each only where its penalty
// alone is below the best error so far; the first best is kept.
template <int channels>
struct cell_split {
    int mask = 0;                              // the foreground's quadrants
    int fg[channels] = {}, bg[channels] = {};  // the two groups' means
};
template <int channels>
cell_split<channels> best_split(const int (&q)[4][channels], int weight)
{
    int total[channels] = {}, squares = 0;
    for (int ch = 0; ch < channels; ++ch)
        for (const auto& c : q) total[ch] += c[ch], squares += c[ch] * c[ch];
    cell_split<channels> best;
    int best_error = 1 << 30;
    // One split, its mask a constant: its groups' sizes are then constants
    // too, and the means' divisions multiplies (this runs for most cells).
    auto try_split = [&]<int mask>(std::integral_constant<int, mask>) {
        if (split_penalty[mask] >= best_error) return false;
        constexpr int count0 = quadrants_in[mask], count1 = 4 - count0;
        cell_split<channels> split{mask};
        int fit = squares;
        for (int ch = 0; ch < channels; ++ch) {
            const int s0 = (mask & 1 ? q[0][ch] : 0) + (mask & 2 ? q[1][ch] : 0) + (mask & 4 ? q[2][ch] : 0);
            const int s1 = total[ch] - s0;
            int m0 = 0;
            if constexpr (count0 > 0) m0 = s0 / count0;
            const int m1 = s1 / count1;
            split.fg[ch] = m0, split.bg[ch] = m1;
            fit -= m0 * (2 * s0 - count0 * m0) + m1 * (2 * s1 - count1 * m1);
        }
        const int error = split_penalty[mask] + weight * fit;
        if (error >= best_error) return false;
        best_error = error, best = split;
        return error == 0;  // none can do better
    };
    [&]<int... masks>(std::integer_sequence<int, masks...>)
    {
        (try_split(std::integral_constant<int, masks>{}) || ...);
    }
    (std::make_integer_sequence<int, 8>{});
    return best;
}

// A grey as a 24-bit colour.
std::uint32_t grey_colour(int v)
{
    const std::uint32_t level = static_cast<std::uint32_t>(v);
    return level << 16 | level << 8 | level;
}

// For each 8-bit channel value, the nearest that a DAC level shows
// (dac_to_8bit), the lower of two as near.
constexpr std::array<std::uint8_t, 256> nearest_dac_value = [] {
    std::array<std::uint8_t, 256> out{};
    // std::abs is not constexpr before C++23 (gcc lets it pass, clang not).
    auto gap = [](int level, int v) {
        const int d = dac_to_8bit(static_cast<std::uint8_t>(level)) - v;
        return d < 0 ? -d : d;
    };
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int level = 1; level < 64; ++level)
            if (gap(level, v) < gap(best, v)) best = level;
        out[static_cast<std::size_t>(v)] = dac_to_8bit(static_cast<std::uint8_t>(best));
    }
    return out;
}();

int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

int distance(std::uint32_t a, std::uint32_t b)
{
    int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
    return dr * dr + dg * dg + db * db;
}

// The 256-colour palette's cube levels and grey ramp (xterm's 256colres).
constexpr int cube_level[6] = {0, 95, 135, 175, 215, 255};
constexpr int ramp_first = 8, ramp_step = 10, ramp_steps = 24;

int nearest_cube_level(int v)
{
    int best = 0;
    for (int k = 1; k < 6; ++k)
        if (std::abs(v - cube_level[k]) < std::abs(v - cube_level[best])) best = k;
    return best;
}

// The decimal digits of 0 to 255, each with its length: a colour channel
// or an index is written by one copy.
struct decimal {
    char digits[3];
    std::uint8_t length;
};
constexpr std::array<decimal, 256> decimals = [] {
    std::array<decimal, 256> out{};
    for (int n = 0; n < 256; ++n) {
        decimal& d = out[static_cast<std::size_t>(n)];
        if (n >= 100) d.digits[d.length++] = static_cast<char>('0' + n / 100);
        if (n >= 10) d.digits[d.length++] = static_cast<char>('0' + n / 10 % 10);
        d.digits[d.length++] = static_cast<char>('0' + n % 10);
    }
    return out;
}();

// Writes n (0 to 999) in decimal at p; gives the end. The buffer has room
// for three digits whatever n is.
char* put_number(char* p, int n)
{
    if (n >= 0 && n < 256) {
        const decimal& d = decimals[static_cast<std::size_t>(n)];
        std::memcpy(p, d.digits, 3);
        return p + d.length;
    }
    if (n >= 100) *p++ = static_cast<char>('0' + n / 100);
    if (n >= 10) *p++ = static_cast<char>('0' + n / 10 % 10);
    *p++ = static_cast<char>('0' + n % 10);
    return p;
}

char* put_text(char* p, std::string_view text)
{
    for (char c : text) *p++ = c;
    return p;
}

void add_to(int& sum, int value) { sum += value; }
void add_to(std::array<int, 3>& sum, const std::array<int, 3>& value)
{
    for (std::size_t ch = 0; ch < 3; ++ch) sum[ch] += value[ch];
}

// Adds to sums[i], for each screen column x0 + i in [x0, x1), value(pixel)
// over the screen rows [y0, y1), then makes them running sums along the
// row; sums[-1] is the zero they start from.
template <typename Sum, typename Value>
void add_half_sums(Sum* sums, const screen_view& screen, int y0, int y1, int x0, int x1, Value value)
{
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* line = screen.video_memory.data() + y * screen_width + x0;
        for (int i = 0; i < x1 - x0; ++i) add_to(sums[i], value(line[i]));
    }
    for (int i = 0; i < x1 - x0; ++i) add_to(sums[i], sums[i - 1]);
}

std::vector<int> half_cell_edges(int cells, int pixels)
{
    std::vector<int> edges(static_cast<std::size_t>(2 * cells + 1));
    for (int i = 0; i <= 2 * cells; ++i) edges[static_cast<std::size_t>(i)] = i * pixels / (2 * cells);
    return edges;
}

}  // namespace

std::uint8_t nearest_of_256(std::uint32_t rgb)
{
    // The squared distance is a sum over the channels, so the nearest cube
    // entry is the nearest level in each channel; and the nearest grey of
    // the ramp is the one nearest to the three channels' mean.
    int r = red(rgb), g = green(rgb), b = blue(rgb);
    int kr = nearest_cube_level(r), kg = nearest_cube_level(g), kb = nearest_cube_level(b);
    std::uint32_t cube = static_cast<std::uint32_t>(cube_level[kr]) << 16 |
                         static_cast<std::uint32_t>(cube_level[kg]) << 8 | static_cast<std::uint32_t>(cube_level[kb]);
    int sum = r + g + b;
    int step = std::clamp((sum - 3 * ramp_first + 3 * ramp_step / 2) / (3 * ramp_step), 0, ramp_steps - 1);
    std::uint32_t level = static_cast<std::uint32_t>(ramp_first + ramp_step * step);
    std::uint32_t grey = level << 16 | level << 8 | level;
    if (distance(rgb, grey) < distance(rgb, cube)) return static_cast<std::uint8_t>(232 + step);
    return static_cast<std::uint8_t>(16 + 36 * kr + 6 * kg + kb);
}

block_symbols::block_symbols(int columns, int rows, terminal_colours colours)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)), colours_(colours)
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
    for (std::uint32_t n = 1; n < small_counts; ++n)
        reciprocals_[n] = ((std::uint64_t{1} << reciprocal_shift) + n - 1) / n;
}

int block_symbols::rounded_mean(int sum, int count) const
{
    // With m = ceil(2^32 / n) = (2^32 + e) / n, e < n, floor(x * m / 2^32)
    // is floor(x / n) while x * e < 2^32: x is at most 255 n + n / 2 and n
    // below 64 here.
    std::uint64_t x = static_cast<std::uint64_t>(sum + count / 2);
    if (count < static_cast<int>(small_counts))
        return static_cast<int>(x * reciprocals_[static_cast<std::size_t>(count)] >> reciprocal_shift);
    return static_cast<int>(x / static_cast<std::uint64_t>(count));
}

std::uint32_t block_symbols::terminal_colour(std::uint32_t rgb) const
{
    switch (colours_) {
    case terminal_colours::truecolor:
        return static_cast<std::uint32_t>(nearest_dac_value[static_cast<std::size_t>(red(rgb))]) << 16 |
               static_cast<std::uint32_t>(nearest_dac_value[static_cast<std::size_t>(green(rgb))]) << 8 |
               nearest_dac_value[static_cast<std::size_t>(blue(rgb))];
    case terminal_colours::indexed_256: return nearest_of_256(rgb);
    case terminal_colours::indexed_16: break;
    }
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        int d = distance(rgb, sixteen[i]);
        if (d < best_distance) best_distance = d, best = i;
    }
    return static_cast<std::uint32_t>(best);
}

char* block_symbols::put_colours(char* p, std::int64_t fg, std::int64_t bg) const
{
    char* const start = p;
    p = put_text(p, "\x1b[");
    for (int background = 0; background < 2; ++background) {
        std::int64_t value = background ? bg : fg;
        if (value < 0) continue;
        if (p != start + 2) *p++ = ';';
        std::uint32_t colour = static_cast<std::uint32_t>(value);
        switch (colours_) {
        case terminal_colours::truecolor:
            p = put_text(p, background ? "48;2;" : "38;2;");
            p = put_number(p, red(colour));
            *p++ = ';';
            p = put_number(p, green(colour));
            *p++ = ';';
            p = put_number(p, blue(colour));
            break;
        case terminal_colours::indexed_256:
            p = put_text(p, background ? "48;5;" : "38;5;");
            p = put_number(p, static_cast<int>(colour));
            break;
        case terminal_colours::indexed_16: {
            int index = static_cast<int>(colour);
            p = put_number(p, (index < 8 ? 30 : 82) + index + (background ? 10 : 0));
            break;
        }
        }
    }
    *p++ = 'm';
    return p;
}

void block_symbols::append_cells(std::string& out, const drawn_cell* cells, std::size_t count,
                                 shown_colours& shown) const
{
    // Made in a buffer and appended some cells at a time: this runs for
    // every cell sent. A cell takes at most its two colours' sequence
    // ("\x1b[38;2;255;255;255;48;2;255;255;255m", 36 bytes) and a block (3).
    constexpr std::ptrdiff_t longest_cell = 40;
    char buffer[512];
    char* p = buffer;
    auto flush = [&] {
        out.append(buffer, static_cast<std::size_t>(p - buffer));
        p = buffer;
    };
    for (const drawn_cell* c = cells; c != cells + count; ++c) {
        if (buffer + sizeof buffer - p < longest_cell) flush();
        std::int64_t fg = c->fg >= 0 && c->fg != shown.fg ? c->fg : -1;
        std::int64_t bg = c->bg != shown.bg ? c->bg : -1;
        if (fg >= 0 || bg >= 0) {
            p = put_colours(p, fg, bg);
            if (fg >= 0) shown.fg = fg;
            if (bg >= 0) shown.bg = bg;
        }
        if (c->glyph < 16) {
            p = put_text(p, quadrant_blocks[c->glyph]);
        } else {
            flush();
            native::append_utf8(out, c->glyph);
        }
    }
    flush();
}

void block_symbols::take_palette(const screen_view& screen)
{
    if (has_palette_ && std::equal(screen.dac.begin(), screen.dac.end(), palette_dac_.begin())) return;
    std::copy(screen.dac.begin(), screen.dac.end(), palette_dac_.begin());
    has_palette_ = true;
    for (std::size_t i = 0; i < 256; ++i) {
        for (std::size_t ch = 0; ch < 3; ++ch) palette_[i][ch] = dac_to_8bit(screen.dac[3 * i + ch]);
        grey_entry_[i] = palette_[i][0] == palette_[i][1] && palette_[i][0] == palette_[i][2];
    }
}

block_symbols::pixel_columns block_symbols::columns_under(int first_column, int end_column) const
{
    if (first_column >= end_column) return {0, 0};
    return {x_spans_[static_cast<std::size_t>(2 * first_column)].first,
            x_spans_[static_cast<std::size_t>(2 * end_column - 1)].end};
}

bool block_symbols::same_pixels(const screen_view& screen, const std::uint8_t* before, int row, int first_column,
                                int end_column) const
{
    if (first_column >= end_column) return true;
    const int y0 = y_spans_[static_cast<std::size_t>(2 * row)].first;
    const int y1 = y_spans_[static_cast<std::size_t>(2 * row + 1)].end;
    const pixel_columns under = columns_under(first_column, end_column);
    const int x0 = under.first, x1 = under.end;
    for (int y = y0; y < y1; ++y) {
        std::size_t at = static_cast<std::size_t>(y * screen_width + x0);
        if (!std::equal(screen.video_memory.data() + at, screen.video_memory.data() + at + (x1 - x0), before + at))
            return false;
    }
    return true;
}

const std::vector<drawn_cell>& block_symbols::draw_row(const screen_view& screen, int row, int first_column,
                                                       int end_column, const cell_character* characters,
                                                       const earlier_row* before)
{
    row_.clear();
    if (first_column >= end_column) return row_;
    take_palette(screen);
    // For each screen column under this cell row, the sums of its pixels
    // in the row's top half and in its bottom half, then running along the
    // row: a quadrant's sum is two look-ups, whatever its size (quadrants
    // side by side may share a pixel where cells are narrower than two
    // pixels, and above each other where they are lower).
    const span& top = y_spans_[static_cast<std::size_t>(2 * row)];
    const span& bottom = y_spans_[static_cast<std::size_t>(2 * row + 1)];
    const int y0 = top.first, y1 = bottom.end;
    const pixel_columns under = columns_under(first_column, end_column);
    const int x0 = under.first, x1 = under.end;
    const std::size_t stride = static_cast<std::size_t>(x1 - x0 + 1);
    // Where every pixel under the row is a grey (most of a grey picture),
    // the three channels are one: their sums and means are worked out on
    // one, a third of the work.
    // They are summed as greys first, in the same pass that finds out.
    std::uint8_t greys = 1;
    grey_sums_.assign(2 * stride, 0);
    for (int half = 0; half < 2; ++half) {
        const span& ys = half ? bottom : top;
        add_half_sums(grey_sums_.data() + static_cast<std::size_t>(half) * stride + 1, screen, ys.first, ys.end, x0, x1,
                      [&](std::uint8_t pixel) {
                          greys &= grey_entry_[pixel];
                          return palette_[pixel][0];
                      });
    }
    const bool grey_row = greys != 0;
    if (!grey_row) {
        running_sums_.assign(2 * stride, {});
        for (int half = 0; half < 2; ++half) {
            const span& ys = half ? bottom : top;
            add_half_sums(running_sums_.data() + static_cast<std::size_t>(half) * stride + 1, screen, ys.first, ys.end,
                          x0, x1, [&](std::uint8_t pixel) -> const channel_sums& { return palette_[pixel]; });
        }
    }
    // With an earlier row: how many of the screen columns under the row,
    // from x0 up to each, differ there in any screen row. A cell is as it
    // was when none of its columns does: one pass over the row's pixels,
    // where comparing each cell's few pixels apart cost a call a pixel row.
    if (before) {
        const std::size_t width = static_cast<std::size_t>(x1 - x0);
        differs_.assign(width, 0);
        for (int y = y0; y < y1; ++y) {
            const std::size_t at = static_cast<std::size_t>(y * screen_width + x0);
            const std::uint8_t* now = screen.video_memory.data() + at;
            const std::uint8_t* was = before->pixels + at;
            std::size_t i = 0;
            for (; i + 8 <= width; i += 8) {  // eight pixels at a time
                std::uint64_t a, b, d;
                std::memcpy(&a, now + i, 8);
                std::memcpy(&b, was + i, 8);
                std::memcpy(&d, differs_.data() + i, 8);
                d |= a ^ b;
                std::memcpy(differs_.data() + i, &d, 8);
            }
            for (; i < width; ++i) differs_[i] |= static_cast<std::uint8_t>(now[i] ^ was[i]);
        }
        changed_columns_.resize(width + 1);
        changed_columns_[0] = 0;
        for (std::size_t i = 0; i < width; ++i) changed_columns_[i + 1] = changed_columns_[i] + (differs_[i] != 0);
    }
    auto unchanged = [&](int column) {
        const auto [first, end] = columns_under(column, column + 1);
        return changed_columns_[static_cast<std::size_t>(end - x0)] ==
               changed_columns_[static_cast<std::size_t>(first - x0)];
    };
    // The colours the terminal will have set, as told to it; -1: not known.
    std::int64_t shown_fg = -1, shown_bg = -1;
    auto draw = [&](char32_t glyph, std::int64_t fg, std::int64_t bg) {
        if (fg >= 0) shown_fg = fg;
        shown_bg = bg;
        row_.push_back({glyph, static_cast<std::int32_t>(fg), static_cast<std::int32_t>(bg)});
    };
    // The colours the earlier row had set before each of its cells.
    std::int64_t before_fg = -1, before_bg = -1;
    for (int column = first_column; column < end_column; ++column) {
        if (before) {
            const drawn_cell& was = before->cells[column - first_column];
            bool same = before_fg == shown_fg && before_bg == shown_bg;
            if (was.fg >= 0) before_fg = was.fg;
            before_bg = was.bg;
            if (same && !(characters && characters[column].character) && unchanged(column)) {
                draw(was.glyph, was.fg, was.bg);
                continue;
            }
        }
        if (characters && characters[column].character) {
            const cell_character& c = characters[column];
            draw(c.character, terminal_colour(c.ink), terminal_colour(c.paper));
            continue;
        }
        // The split of the four quadrants into two colours that fits them
        // best (the bottom right quadrant is always in the background group
        // here), from the average colour of each. A flat cell, the most
        // common (black areas, the captions' paper), needs no search.
        int best_mask = 0;
        std::uint32_t best_fg, best_bg;
        if (grey_row) {
            int v[4][1];
            for (int k = 0; k < 4; ++k) {
                const span& xs = x_spans_[static_cast<std::size_t>(2 * column + (k & 1))];
                const span& ys = k >> 1 ? bottom : top;
                const int* sums = grey_sums_.data() + static_cast<std::size_t>(k >> 1) * stride;
                const int sum = sums[xs.end - x0] - sums[xs.first - x0];
                v[k][0] = rounded_mean(sum, (xs.end - xs.first) * (ys.end - ys.first));
            }
            best_fg = best_bg = grey_colour(v[0][0]);
            if (v[1][0] != v[0][0] || v[2][0] != v[0][0] || v[3][0] != v[0][0]) {
                cell_split<1> split = best_split(v, 3);
                best_mask = split.mask, best_fg = grey_colour(split.fg[0]), best_bg = grey_colour(split.bg[0]);
            }
        } else {
            int q[4][3];
            for (int k = 0; k < 4; ++k) {
                const span& xs = x_spans_[static_cast<std::size_t>(2 * column + (k & 1))];
                const span& ys = k >> 1 ? bottom : top;
                const channel_sums* sums = running_sums_.data() + static_cast<std::size_t>(k >> 1) * stride;
                const channel_sums& left = sums[xs.first - x0];
                const channel_sums& right = sums[xs.end - x0];
                const int r = right[0] - left[0], g = right[1] - left[1], b = right[2] - left[2];
                int n = (xs.end - xs.first) * (ys.end - ys.first);
                q[k][0] = rounded_mean(r, n), q[k][1] = rounded_mean(g, n), q[k][2] = rounded_mean(b, n);
            }
            auto pack = [](const int* c) {
                return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 |
                       static_cast<std::uint32_t>(c[2]);
            };
            best_fg = best_bg = pack(q[0]);
            bool flat = true;
            for (int k = 1; k < 4; ++k) flat = flat && q[k][0] == q[0][0] && q[k][1] == q[0][1] && q[k][2] == q[0][2];
            bool grey = true;
            for (const auto& c : q) grey = grey && c[0] == c[1] && c[0] == c[2];
            if (!flat && grey) {
                // A cell of greys in a row with colours: found on one
                // channel all the same.
                const int v[4][1] = {{q[0][0]}, {q[1][0]}, {q[2][0]}, {q[3][0]}};
                cell_split<1> split = best_split(v, 3);
                best_mask = split.mask, best_fg = grey_colour(split.fg[0]), best_bg = grey_colour(split.bg[0]);
            } else if (!flat) {
                cell_split<3> split = best_split(q, 1);
                best_mask = split.mask, best_fg = pack(split.fg), best_bg = pack(split.bg);
            }
        }
        std::int64_t bg = terminal_colour(best_bg);
        std::int64_t fg = best_mask == 0 ? bg : terminal_colour(best_fg);
        int mask = best_mask;
        if (fg == bg) {
            // One colour: a space on it.
            draw(0, -1, bg);
            continue;
        }
        // The block in the foreground covers the smaller part; for halves,
        // the way round that needs fewer colour changes.
        auto changes = [&](std::int64_t f, std::int64_t b) { return (f != shown_fg) + (b != shown_bg); };
        int ink = quadrants_in[mask];
        if (ink > 2 || (ink == 2 && changes(bg, fg) < changes(fg, bg))) {
            mask = 15 - mask;
            std::swap(fg, bg);
        }
        draw(static_cast<char32_t>(mask), fg, bg);
    }
    return row_;
}

}  // namespace virtual_pc
