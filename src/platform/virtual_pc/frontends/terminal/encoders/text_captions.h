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
// screen. `read`, when given, gets the areas of the screen whose pixels
// the placement looked at.
text_captions place_text_captions(const screen_view& screen, int columns, int rows,
                                  std::vector<screen_area>* read = nullptr);

// place_text_captions made again only when what it read changed: the
// teletype's characters, the DAC, or a pixel of the areas it looked at
// (the placement reads nothing else, so it is then the same). Most steps
// of an animation leave every caption as it was, and this is asked at
// every step.
class text_caption_cache {
public:
    text_caption_cache(int columns, int rows) : columns_(columns), rows_(rows) {}
    const text_captions& place(const screen_view& screen);
    // text_captions_fingerprint of place().
    std::uint64_t fingerprint(const screen_view& screen);

private:
    std::uint64_t digest(const screen_view& screen) const;
    int columns_, rows_;
    bool valid_ = false;
    std::uint64_t digest_ = 0, fingerprint_ = 0;
    std::vector<screen_area> read_;
    text_captions captions_;
};

// A fingerprint of what place_text_captions gives: equal placements give
// equal values.
std::uint64_t text_captions_fingerprint(const text_captions& captions);

// Video memory with the glyphs of the cells drawn as characters taken out
// (each such cell all in its paper colour).
void erase_captioned_glyphs(const text_captions& captions, const screen_view& screen,
                            std::array<std::uint8_t, video_memory_bytes>& out);

}  // namespace virtual_pc
