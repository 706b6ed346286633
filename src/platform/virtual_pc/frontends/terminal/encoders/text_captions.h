// The teletype's text as characters in a picture of text cells: each run
// of cells that still show their characters (shown_text.h) becomes that
// many terminal characters in the run's colours, centred on the point the
// run's pixels are centred on, so captions read at any size and in any
// font. Runs are split at two blanks or more, so words far apart (FAST and
// SLOW over their panels) each keep their own place. A run that does not
// fit, or would cover another, stays pixels.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"
#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/shown_text.h"

namespace virtual_pc {

struct placed_character {
    int row, column;  // in the picture's cells
    cell_character shown;
};

struct text_captions {
    std::vector<placed_character> characters;  // row by row, left to right
    // The teletype's cells drawn as characters: their pixels are drawn in
    // their paper colour alone underneath, index of that colour.
    std::array<std::int16_t, text_columns * text_rows> paper{};  // -1: a cell drawn as pixels
    bool empty() const { return characters.empty(); }
};

// Screen pixels [x0, x1) x [y0, y1).
struct screen_area {
    int x0, y0, x1, y1;
};

// The captions of a picture of columns x rows cells showing the whole
// screen.
text_captions place_text_captions(const screen_view& screen, int columns, int rows);

// place_text_captions in its three steps, for what keeps placements
// (text_caption_cache.h):
// - the runs of the teletype's text and where each would go, from the
//   characters, the DAC and the pixels of the text rows with characters
//   (`read` gets those areas);
// - for each run, whether it takes the other picture row it overlaps,
//   from the pixels around it there and in its own row;
// - the placement, from the runs, those rows and the DAC alone.
struct caption_run {
    int text_row, first, end;   // teletype cells [first, end) of a text row
    int start;                  // its first picture column
    int middle_row, other_row;  // picture rows; equal when it has no other
    std::vector<shown_character> cells;
};
std::vector<caption_run> find_caption_runs(const screen_view& screen, int columns, int rows,
                                           std::vector<screen_area>* read = nullptr);
std::vector<bool> caption_rows(const screen_view& screen, const std::vector<caption_run>& runs, int columns, int rows);
text_captions place_caption_runs(const screen_view& screen, const std::vector<caption_run>& runs,
                                 const std::vector<bool>& other_row, int columns);

// A fingerprint of what place_text_captions gives: equal placements give
// equal values.
std::uint64_t text_captions_fingerprint(const text_captions& captions);

// Video memory with the glyphs of the cells drawn as characters taken out
// (each such cell all in its paper colour).
void erase_captioned_glyphs(const text_captions& captions, const screen_view& screen,
                            std::array<std::uint8_t, video_memory_bytes>& out);

}  // namespace virtual_pc
