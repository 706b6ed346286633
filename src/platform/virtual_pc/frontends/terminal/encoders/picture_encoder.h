// What every terminal picture encoder shares: the picture's place in the
// terminal, the bytes an encoder hands back for one half of the screen,
// and the one interface each output (sixels, libchafa's sixels, kitty,
// iTerm2, blocks) implements.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_pc/machine/fit.h"
#include "platform/virtual_pc/machine/screen_pixels.h"

namespace virtual_pc {

// Where the picture goes and how big it is. The width in cells is even:
// the picture is drawn as two halves.
struct terminal_layout {
    rectangle cells;              // in character cells, centred
    int cell_width, cell_height;  // pixels of one cell as the image is made
};

// The picture's two halves, screen columns 0-159 and 160-319: the fast
// panel and the slow panel each lie in one of them, so a step of the
// animation changes the left half only, and every twelfth step the right.
inline constexpr int picture_parts = 2;
inline constexpr int part_screen_width = screen_width / picture_parts;

// The cells one half covers.
struct part_cells {
    int top, left, columns, rows;
};
part_cells cells_of_part(const terminal_layout& layout, int part);

// One character cell as a text-cell output draws it: its glyph and its
// colours as the terminal is told them.
struct drawn_cell {
    char32_t glyph;       // below 16: a set of quadrants (see block_symbols); else a character
    std::int32_t fg, bg;  // -1 for a space's foreground: it has none
    friend bool operator==(const drawn_cell&, const drawn_cell&) = default;
};

// One half of the picture as the bytes that draw it, in pieces that can be
// sent on their own, each placing itself: a row of cells each for blocks
// (each leaving the colours reset), a band of rows each for sixels, the
// whole image for kitty and iTerm2.
struct rendered_part {
    std::string bytes;
    std::vector<std::size_t> piece_ends;      // end offset of each piece in bytes
    std::vector<std::uint64_t> piece_hashes;  // and its hash, to tell at once whether it is on the screen
    std::vector<drawn_cell> cells;            // a text-cell output's cells, row by row, to send only what changed
    // A pixel output's record of what it drew, to send only what changed:
    // the half's screen pixels, row by row, then the DAC.
    std::vector<std::uint8_t> screen_pixels;
    // Passed through tmux: the cursor move in the outer terminal that puts
    // a kitty image (which the display wraps itself) in its place.
    std::string outer_move;
    // What it holds, as the display's cache counts it: a text-cell output's
    // record may be its cells alone.
    std::size_t size() const
    {
        return bytes.size() + screen_pixels.size() + cells.size() * sizeof(drawn_cell) +
               piece_ends.size() * (sizeof(std::size_t) + sizeof(std::uint64_t));
    }
    std::string_view piece(std::size_t i) const
    {
        std::size_t start = i == 0 ? 0 : piece_ends[i - 1];
        return std::string_view(bytes).substr(start, piece_ends[i] - start);
    }
    void end_piece()
    {
        std::size_t start = piece_ends.empty() ? 0 : piece_ends.back();
        piece_hashes.push_back(std::hash<std::string_view>{}(std::string_view(bytes).substr(start)));
        piece_ends.push_back(bytes.size());
    }
};

// CUP to a 0-based row and column.
void append_cursor_move(std::string& out, int row, int column);

class picture_encoder {
public:
    virtual ~picture_encoder() = default;

    // The bytes that draw half `part` of the screen at its place: cursor
    // positioning and the picture, without synchronized-output brackets.
    // `pixels` holds the screen in true colour when needs_rgba() says so.
    virtual rendered_part encode(int part, const screen_view& screen, const rgba_screen& pixels) = 0;

    // Whether encode() reads the true-colour pixels; the others read video
    // memory and the DAC themselves.
    virtual bool needs_rgba() const { return false; }

    // For an encoder that also draws the teletype's text as text: a
    // fingerprint of that text as it would draw it (0 for none), for the
    // display to tell renderings apart by; the pixels alone do not say
    // which cells are drawn as characters.
    virtual std::uint64_t text_fingerprint(const screen_view&) const { return 0; }

    // For an output whose append_changes() needs only the halves'
    // screen_pixels or cells: the half's record alone, without its drawing
    // (no bytes, no pieces), for a half that is to go out as its changes
    // from the one on the screen (the drawing is made if the whole is ever
    // needed). Empty where the output keeps no such record.
    virtual rendered_part record(int /*part*/, const screen_view& /*screen*/) { return {}; }

    // Appends what turns the half `part` from `shown` (on the screen as it
    // is) into `next`, cell by cell or rectangle by rectangle, and gives
    // true; false where the encoder cannot (the whole is sent instead).
    virtual bool append_changes(int /*part*/, const rendered_part& /*shown*/, const rendered_part& /*next*/,
                                std::string& /*out*/)
    {
        return false;
    }
};

}  // namespace virtual_pc
