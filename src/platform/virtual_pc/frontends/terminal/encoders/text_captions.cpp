/*
 * Turns teletype text that still shows on the screen into characters placed in the picture's cell
 * grid. find_caption_runs cuts the text into runs, caption_rows picks one of two picture rows for
 * each, and place_caption_runs drops runs that collide and records the paper of the cells it took
 * over. erase_captioned_glyphs uses that record to flatten those cells' pixels, so a caption is
 * not drawn twice. Runs and row choices are matched by index, so both must come from the same
 * screen and grid size.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/text_captions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "native/cp437.h"
#include "platform/virtual_pc/machine/shown_text.h"

namespace virtual_pc {

namespace {

std::uint32_t rgb_of(const screen_view& screen, std::uint8_t index)
{
    return static_cast<std::uint32_t>(dac_to_8bit(screen.dac[3 * index])) << 16 |
           static_cast<std::uint32_t>(dac_to_8bit(screen.dac[3 * index + 1])) << 8 |
           dac_to_8bit(screen.dac[3 * index + 2]);
}

// Codes 0 and 0xFF have empty glyphs in CP437, so they separate words just as a space does.
bool is_blank(std::uint8_t c) { return c == ' ' || c == 0 || c == 0xFF; }

struct text_run {
    int first, end, row;  // teletype cells [first, end) of a text row
};
struct picture_run {
    int start, length, row;  // picture cells
};

// Whether the screen pixels under the picture cells of `placed`, outside
// the run's own text cells, are all of the paper's colour.
bool only_paper_around(const screen_view& screen, std::uint8_t paper, text_run run, picture_run placed, int columns,
                       int rows)
{
    // An end is computed like the next cell's start, so neighbouring picture cells share a bound
    // even when the division is not exact.
    int x0 = placed.start * screen_width / columns, x1 = (placed.start + placed.length) * screen_width / columns;
    int y0 = placed.row * screen_height / rows, y1 = (placed.row + 1) * screen_height / rows;
    const std::uint8_t* p = screen.dac.data() + 3 * paper;
    for (int y = y0; y < y1; ++y) {
        bool in_run_rows = y >= run.row * text_cell && y < (run.row + 1) * text_cell;
        for (int x = x0; x < x1; ++x) {
            if (in_run_rows && x >= run.first * text_cell && x < run.end * text_cell) continue;
            const std::uint8_t* c =
                screen.dac.data() + 3 * screen.video_memory[static_cast<std::size_t>(y * screen_width + x)];
            // Colours are compared, not indices: two DAC entries holding the same colour both
            // count as paper.
            if (c[0] != p[0] || c[1] != p[1] || c[2] != p[2]) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<caption_run> find_caption_runs(const screen_view& screen, int columns, int rows,
                                           std::vector<screen_area>* read)
{
    std::vector<caption_run> runs;
    if (!screen.text || columns <= 0 || rows <= 0) return runs;
    for (int text_row = 0; text_row < text_rows; ++text_row) {
        const std::uint16_t* drawn = screen.text->data() + text_row * text_columns;
        if (std::all_of(drawn, drawn + text_columns, [](std::uint16_t c) { return c == no_character; })) continue;
        // Reported before any cell is tested: even a row where no character shows any more belongs
        // here, since a change in its pixels could alter the result.
        if (read) read->push_back({0, text_row * text_cell, screen_width, (text_row + 1) * text_cell});
        std::array<std::optional<shown_character>, text_columns> shown;
        for (int c = 0; c < text_columns; ++c) {
            shown_character s;
            if (shown_character_at(screen, text_row, c, s)) shown[static_cast<std::size_t>(c)] = s;
        }
        // The picture row holding the text's middle, and the other one it
        // overlaps.
        int top = text_row * text_cell;
        // If text cells were 8 pixels high and picture rows 10, text row 2 would cover pixels 16
        // to 24: its middle, 20, falls in picture row 2, which starts below 16, so the other row
        // is 1.
        int middle_row = std::min(rows - 1, (top + text_cell / 2) * rows / screen_height);
        int other_row = (middle_row * screen_height) / rows > top ? middle_row - 1 : middle_row + 1;
        // A neighbour outside the picture or not touching the text is no choice; equal rows tell
        // caption_rows to skip the run.
        if (other_row < 0 || other_row >= rows || other_row * screen_height / rows >= top + text_cell ||
            (other_row + 1) * screen_height / rows <= top)
            other_row = middle_row;
        for (int first = 0; first < text_columns;) {
            auto at = [&](int c) -> const std::optional<shown_character>& {
                return shown[static_cast<std::size_t>(c)];
            };
            if (!at(first) || is_blank(at(first)->character)) {
                ++first;
                continue;
            }
            // The run: shown cells, up to two blanks in a row, without the
            // blanks at its end.
            int end = first + 1, last_ink = first;
            // A cell that no longer shows its character ends the run at once, while a single blank
            // is kept. "A B", two blanks and "C" from cell 0 give the runs [0, 3) and [5, 6).
            while (end < text_columns && at(end)) {
                if (!is_blank(at(end)->character)) last_ink = end;
                else if (end + 1 < text_columns && at(end + 1) && is_blank(at(end + 1)->character)) break;
                ++end;
            }
            end = last_ink + 1;
            int n = end - first;
            // The run keeps one picture column per character, whatever the scale, so only its
            // centre is scaled. With text cells two picture columns wide, 4 characters from cell
            // 10 have their centre at 24 and start at column 22.
            double centre = (first * text_cell + n * text_cell / 2.0) * columns / screen_width;
            // The inner max keeps the clamp's bounds in order when the run is wider than the
            // picture; place_caption_runs then drops it.
            int start = std::clamp(static_cast<int>(std::floor(centre - n / 2.0 + 0.5)), 0, std::max(0, columns - n));
            caption_run& run = runs.emplace_back(caption_run{text_row, first, end, start, middle_row, other_row, {}});
            for (int k = first; k < end; ++k) run.cells.push_back(*at(k));
            first = end;
        }
    }
    return runs;
}

std::vector<bool> caption_rows(const screen_view& screen, const std::vector<caption_run>& runs, int columns, int rows)
{
    // The middle row, or else the other one when only that one has nothing
    // but paper around the run (a caption just below a panel then leaves
    // the panel's edge).
    std::vector<bool> other(runs.size(), false);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const caption_run& r = runs[i];
        if (r.other_row == r.middle_row) continue;
        const int n = r.end - r.first;
        const text_run cells{r.first, r.end, r.text_row};
        // The first cell's paper stands for the whole run, which holds at least that cell.
        const std::uint8_t paper = r.cells.front().paper;
        other[i] = !only_paper_around(screen, paper, cells, {r.start, n, r.middle_row}, columns, rows) &&
                   only_paper_around(screen, paper, cells, {r.start, n, r.other_row}, columns, rows);
    }
    return other;
}

text_captions place_caption_runs(const screen_view& screen, const std::vector<caption_run>& runs,
                                 const std::vector<bool>& other_row, int columns)
{
    text_captions out;
    out.paper.fill(-1);
    std::vector<picture_run> taken;  // the runs placed so far
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const caption_run& r = runs[i];
        const int n = r.end - r.first, row = other_row[i] ? r.other_row : r.middle_row;
        // Ranges are half-open, so runs may touch: after one at columns 4 to 6, a run starting at
        // 7 fits and one at 6 does not. Earlier runs win, and a loser is not tried in its other
        // row.
        bool fits = n <= columns && std::none_of(taken.begin(), taken.end(), [&](const picture_run& t) {
                        return t.row == row && t.start < r.start + n && r.start < t.start + t.length;
                    });
        if (!fits) continue;
        taken.push_back({r.start, n, row});
        for (int k = 0; k < n; ++k) {
            const shown_character& s = r.cells[static_cast<std::size_t>(k)];
            // Indexed by teletype cell, while the character below goes to a picture cell. Cells of
            // dropped runs keep -1 and so stay pixels.
            out.paper[static_cast<std::size_t>(r.text_row * text_columns + r.first + k)] = s.paper;
            char32_t character = is_blank(s.character) ? U' ' : cp437_to_unicode(s.character);
            out.characters.push_back({row, r.start + k, {character, rgb_of(screen, s.ink), rgb_of(screen, s.paper)}});
        }
    }
    // Row choices can put a later run above an earlier one, so the order is restored here. No two
    // characters share a cell, which makes the result unique.
    std::sort(out.characters.begin(), out.characters.end(), [](const placed_character& a, const placed_character& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return out;
}

text_captions place_text_captions(const screen_view& screen, int columns, int rows)
{
    std::vector<caption_run> runs = find_caption_runs(screen, columns, rows);
    return place_caption_runs(screen, runs, caption_rows(screen, runs, columns, rows), columns);
}

std::uint64_t text_captions_fingerprint(const text_captions& captions)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const placed_character& c : captions.characters) {
        mix(static_cast<std::uint64_t>(c.row) << 32 | static_cast<std::uint32_t>(c.column));
        // Paper fills bits 0 to 23, ink 24 to 47 and the character those from 48, so rgb_of's
        // 24-bit colours do not overlap.
        mix(static_cast<std::uint64_t>(c.shown.character) << 48 ^ static_cast<std::uint64_t>(c.shown.ink) << 24 ^
            c.shown.paper);
    }
    // Adding 1 turns the -1 of a pixel cell into 0, apart from paper index 0, which becomes 1.
    for (std::int16_t p : captions.paper) mix(static_cast<std::uint64_t>(p + 1));
    return h;
}

void erase_captioned_glyphs(const text_captions& captions, const screen_view& screen,
                            std::array<std::uint8_t, video_memory_bytes>& out)
{
    // Starts from a full copy, so cells without a caption keep their pixels and the screen itself
    // is not altered.
    std::copy(screen.video_memory.begin(), screen.video_memory.end(), out.begin());
    for (int text_row = 0; text_row < text_rows; ++text_row)
        for (int c = 0; c < text_columns; ++c) {
            std::int16_t paper = captions.paper[static_cast<std::size_t>(text_row * text_columns + c)];
            if (paper < 0) continue;
            for (int y = 0; y < text_cell; ++y)
                std::fill_n(out.data() + (text_row * text_cell + y) * screen_width + c * text_cell, text_cell,
                            static_cast<std::uint8_t>(paper));
        }
}

}  // namespace virtual_pc
