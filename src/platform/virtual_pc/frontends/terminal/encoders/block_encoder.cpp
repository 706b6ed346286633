#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"

namespace virtual_pc {

namespace {

// Unchanged cells between two changed ones are sent again when there are
// no more than this many: cheaper than a cursor move and the colours anew.
constexpr int resend_gap = 4;

}  // namespace

rendered_part block_encoder::encode(int part, const screen_view& screen, const rgba_screen&)
{
    // Each row at its own place (raw mode has no newline translation, and a
    // newline on the last row would scroll), starting and ending with
    // colours reset, so that any row can be sent alone.
    part_cells cells = cells_of_part(layout_, part);
    int first_column = part * cells.columns;
    text_captions captions = place_text_captions(screen, layout_.cells.width, layout_.cells.height);
    screen_view source = screen;
    if (!captions.empty()) {
        erase_captioned_glyphs(captions, screen, erased_);
        source.video_memory = erased_;
        row_characters_.assign(static_cast<std::size_t>(layout_.cells.width), {});
    }
    auto next = captions.characters.begin();
    rendered_part out;
    out.cells.reserve(static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows));
    for (int row = 0; row < cells.rows; ++row) {
        append_cursor_move(out.bytes, cells.top + row, cells.left);
        out.bytes += "\x1b[0m";
        const cell_character* characters = nullptr;
        if (next != captions.characters.end() && next->row == row) {
            std::fill(row_characters_.begin(), row_characters_.end(), cell_character{});
            for (; next != captions.characters.end() && next->row == row; ++next)
                row_characters_[static_cast<std::size_t>(next->column)] = next->shown;
            characters = row_characters_.data();
        }
        blocks_.append_row(out.bytes, source, row, first_column, first_column + cells.columns, characters, &out.cells);
        out.bytes += "\x1b[0m";
        out.end_piece();
    }
    return out;
}

std::uint64_t block_encoder::text_fingerprint(const screen_view& screen) const
{
    if (!screen.text) return 0;
    return text_captions_fingerprint(place_text_captions(screen, layout_.cells.width, layout_.cells.height));
}

bool block_encoder::append_changes(int part, const rendered_part& shown, const rendered_part& next, std::string& out)
{
    part_cells cells = cells_of_part(layout_, part);
    std::size_t size = static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows);
    if (shown.cells.size() != size || next.cells.size() != size) return false;
    std::size_t before = out.size();
    for (int row = 0; row < cells.rows; ++row) {
        const drawn_cell* was = shown.cells.data() + static_cast<std::size_t>(row) * cells.columns;
        const drawn_cell* now = next.cells.data() + static_cast<std::size_t>(row) * cells.columns;
        for (int first = 0; first < cells.columns;) {
            if (was[first] == now[first]) {
                ++first;
                continue;
            }
            int end = first + 1;
            for (int unchanged = 0; end + unchanged < cells.columns;) {
                if (was[end + unchanged] == now[end + unchanged]) {
                    if (++unchanged > resend_gap) break;
                } else {
                    end += unchanged + 1;
                    unchanged = 0;
                }
            }
            append_cursor_move(out, cells.top + row, cells.left + first);
            blocks_.append_cells(out, now + first, static_cast<std::size_t>(end - first));
            first = end;
        }
    }
    if (out.size() != before) out += "\x1b[0m";
    return true;
}

}  // namespace virtual_pc
