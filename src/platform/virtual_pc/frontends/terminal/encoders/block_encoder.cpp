#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"

#include <algorithm>

namespace virtual_pc {

namespace {

// Unchanged cells between two changed ones may be sent again instead of
// moving the cursor over them, when that takes fewer bytes; past this many
// it never does (a cell takes at least a byte, what moving saves is at most
// a cursor move, 14 bytes, and the next cell's two colours, 37).
constexpr int resend_gap = 51;

}  // namespace

rendered_part block_encoder::encode(int part, const screen_view& screen, const rgba_screen&)
{
    return draw(part, screen, true);
}

rendered_part block_encoder::record(int part, const screen_view& screen) { return draw(part, screen, false); }

rendered_part block_encoder::draw(int part, const screen_view& screen, bool with_bytes)
{
    // Each row at its own place (raw mode has no newline translation, and a
    // newline on the last row would scroll), starting and ending with
    // colours reset, so that any row can be sent alone.
    part_cells cells = cells_of_part(layout_, part);
    int first_column = part * cells.columns;
    const text_captions& captions = captions_.place(screen);
    screen_view source = screen;
    if (!captions.empty()) {
        erase_captioned_glyphs(captions, screen, erased_);
        source.video_memory = erased_;
        row_characters_.assign(static_cast<std::size_t>(layout_.cells.width), {});
    }
    // The half as it was last drawn, when from the same colours: its cells
    // whose pixels are unchanged are taken from it (a new frame of the
    // animation changes about half of the panel's cells).
    drawn_half& last = last_drawn_[static_cast<std::size_t>(part)];
    const std::size_t half_cells = static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows);
    bool from_last = last.cells.size() == half_cells &&
                     std::equal(screen.dac.begin(), screen.dac.end(), last.dac.begin());
    // And a row whose pixels are all unchanged, with the same captions, is
    // the same cells, and the same bytes where they were made: they are
    // taken whole.
    const std::uint64_t captions_key = screen.text ? captions_.fingerprint(screen) : 0;
    const bool rows_from_last =
        from_last && last.captions == captions_key &&
        (!with_bytes || last.piece_ends.size() == static_cast<std::size_t>(cells.rows));
    auto next = captions.characters.begin();
    rendered_part out;
    if (with_bytes) {
        // About what the last half took: the bytes are then not moved as they grow.
        out.bytes.reserve(last_size_ + last_size_ / 8);
        out.piece_ends.reserve(static_cast<std::size_t>(cells.rows));
        out.piece_hashes.reserve(static_cast<std::size_t>(cells.rows));
    }
    // The cells are drawn over the last half's, row by row, in place: a row
    // that is unchanged is there already.
    if (!from_last) last.cells.assign(half_cells, {});
    const std::size_t row_length = static_cast<std::size_t>(cells.columns);
    for (int row = 0; row < cells.rows; ++row) {
        const std::size_t r = static_cast<std::size_t>(row);
        drawn_cell* row_cells = last.cells.data() + r * row_length;
        if (rows_from_last &&
            blocks_.same_pixels(source, last.pixels.data(), row, first_column, first_column + cells.columns)) {
            while (next != captions.characters.end() && next->row == row) ++next;
            if (with_bytes) {
                std::size_t start = r == 0 ? 0 : last.piece_ends[r - 1];
                out.bytes.append(last.bytes, start, last.piece_ends[r] - start);
                out.end_piece();
            }
            continue;
        }
        const cell_character* characters = nullptr;
        if (next != captions.characters.end() && next->row == row) {
            std::fill(row_characters_.begin(), row_characters_.end(), cell_character{});
            for (; next != captions.characters.end() && next->row == row; ++next)
                row_characters_[static_cast<std::size_t>(next->column)] = next->shown;
            characters = row_characters_.data();
        }
        block_symbols::earlier_row before{last.pixels.data(), row_cells};
        const std::vector<drawn_cell>& drawn = blocks_.draw_row(source, row, first_column, first_column + cells.columns,
                                                                characters, from_last ? &before : nullptr);
        std::copy(drawn.begin(), drawn.end(), row_cells);
        if (!with_bytes) continue;
        append_cursor_move(out.bytes, cells.top + row, cells.left);
        out.bytes += "\x1b[0m";
        shown_colours from_reset;
        blocks_.append_cells(out.bytes, drawn.data(), drawn.size(), from_reset);
        out.bytes += "\x1b[0m";
        out.end_piece();
    }
    if (with_bytes) last_size_ = out.bytes.size();
    // Of video memory, only the columns under the half are ever compared.
    const block_symbols::pixel_columns under = blocks_.columns_under(first_column, first_column + cells.columns);
    for (int y = 0; y < screen_height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y * screen_width + under.first);
        std::copy_n(source.video_memory.begin() + static_cast<std::ptrdiff_t>(at), under.end - under.first,
                    last.pixels.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::copy(screen.dac.begin(), screen.dac.end(), last.dac.begin());
    out.cells = last.cells;
    last.bytes = out.bytes;
    last.piece_ends = out.piece_ends;
    last.captions = captions_key;
    return out;
}

std::uint64_t block_encoder::text_fingerprint(const screen_view& screen) const
{
    if (!screen.text) return 0;
    return captions_.fingerprint(screen);
}

bool block_encoder::append_changes(int part, const rendered_part& shown, const rendered_part& next, std::string& out)
{
    part_cells cells = cells_of_part(layout_, part);
    std::size_t size = static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows);
    if (shown.cells.size() != size || next.cells.size() != size) return false;
    std::size_t before = out.size();
    // Cursor moves keep the colours: they are known from the first cell on.
    shown_colours colours;
    const std::size_t row_length = static_cast<std::size_t>(cells.columns);
    for (int row = 0; row < cells.rows; ++row) {
        const drawn_cell* was = shown.cells.data() + static_cast<std::size_t>(row) * row_length;
        const drawn_cell* now = next.cells.data() + static_cast<std::size_t>(row) * row_length;
        // Most rows are as they were (those above and below the panel).
        if (std::equal(was, was + row_length, now)) continue;
        int cursor = -1;  // the column the cursor is at on this row, after the last cell sent
        for (int column = 0; column < cells.columns; ++column) {
            if (was[column] == now[column]) continue;
            if (column == cursor) {
                blocks_.append_cells(out, now + column, 1, colours);  // right after the last
            } else if (cursor >= 0 && column - cursor <= resend_gap) {
                // The cells between sent again, or a cursor move over them:
                // whichever is shorter (the cells are sent again, one by
                // one, until they take more than the move).
                shown_colours by_resending = colours, by_moving = colours;
                moved_.clear();
                append_cursor_move(moved_, cells.top + row, cells.left + column);
                blocks_.append_cells(moved_, now + column, 1, by_moving);
                const std::size_t start = out.size();
                bool resend = true;
                for (int c = cursor; c <= column && resend; ++c) {
                    blocks_.append_cells(out, now + c, 1, by_resending);
                    resend = out.size() - start <= moved_.size();
                }
                if (!resend) {
                    out.resize(start);
                    out += moved_;
                }
                colours = resend ? by_resending : by_moving;
            } else {
                append_cursor_move(out, cells.top + row, cells.left + column);
                blocks_.append_cells(out, now + column, 1, colours);
            }
            cursor = column + 1;
        }
    }
    if (out.size() != before) out += "\x1b[0m";
    return true;
}

}  // namespace virtual_pc
