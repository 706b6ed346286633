// Unicode blocks (block_symbols.h), coloured with SGR (ECMA-48, and the
// 256-colour and 24-bit forms xterm's ctlseqs describe): each half a row
// of cells at a time, each row at its own place. The teletype's text is
// drawn as characters (text_captions.h). A half that replaces another on
// the screen is sent as the runs of cells that differ.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"
#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/text_caption_cache.h"

namespace virtual_pc {

class block_encoder final : public picture_encoder {
public:
    block_encoder(const terminal_layout& layout, terminal_colours colours)
        : layout_(layout),
          blocks_(layout.cells.width, layout.cells.height, colours),
          captions_(layout.cells.width, layout.cells.height)
    {
    }
    rendered_part encode(int part, const screen_view& screen, const rgba_screen& pixels) override;
    // The half's cells alone: its changes from the half on the screen are
    // made from them, and its rows' bytes only if the whole is ever sent.
    rendered_part record(int part, const screen_view& screen) override;
    std::uint64_t text_fingerprint(const screen_view& screen) const override;
    bool append_changes(int part, const rendered_part& shown, const rendered_part& next, std::string& out) override;

private:
    // The half's cells, and with_bytes its rows' bytes.
    rendered_part draw(int part, const screen_view& screen, bool with_bytes);

    terminal_layout layout_;
    block_symbols blocks_;
    // Kept from one screen to the next (asked for the fingerprint too):
    // only a cache, so the fingerprint stays a question that changes nothing.
    mutable text_caption_cache captions_;
    std::array<std::uint8_t, video_memory_bytes> erased_{};  // the screen without the glyphs drawn as text
    std::vector<cell_character> row_characters_;             // one picture row's, by column
    std::size_t last_size_ = 0;                              // of the last half's bytes
    // Each half as last drawn: what it was drawn from, its cells and bytes
    // (none when only its cells were made).
    struct drawn_half {
        std::array<std::uint8_t, video_memory_bytes> pixels{};
        dac_registers dac{};
        std::vector<drawn_cell> cells;
        std::string bytes;                   // and the bytes of its rows
        std::vector<std::size_t> piece_ends;  // (where each ends)
        std::uint64_t captions = 0;           // the captions it was drawn with
    };
    std::array<drawn_half, picture_parts> last_drawn_;
    std::string moved_;  // a cursor move over unchanged cells, to compare with sending them again
};

}  // namespace virtual_pc
