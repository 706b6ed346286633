// Reading the font's text form: per glyph a header line "41 A" (the code in
// hex, then optionally the character the code shows) and eight rows of
// eight '.' (paper) or '#' (ink), top row first. Blank lines and lines
// starting with "# " between glyphs are ignored.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace virtual_pc {

using Glyph8x8 = std::array<std::uint8_t, 8>;  // row 0 on top, bit 7 leftmost

struct FontText {
    std::array<Glyph8x8, 256> glyphs{};
    std::string error;  // "file:line: what is wrong"; empty for a whole font
};

// Reads all 256 glyphs from text; file_name only labels the error.
FontText parse_font_text(std::string_view text, std::string_view file_name);

}  // namespace virtual_pc
