// Code page 437, the PC's character set, and its Unicode forms.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace virtual_pc {

// The character the PC shows for byte b (0x01-0x1F as the PC's glyphs:
// smiley, hearts, arrows ...; 0x7F the house; 0x80-0xFF the code page).
// 0x00 is U+0000, so every byte comes back from its character; the PC
// draws it blank, and a terminal shows nothing for it.
char32_t cp437_to_unicode(std::uint8_t b);

// The CP437 byte for a Unicode character, when it has one. ASCII (control
// characters too) is its own byte; each glyph's character gives that byte;
// Greek beta and mu and the ohm sign give the look-alikes the PC draws.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// UTF-8 text to CP437: each character with a CP437 form becomes that byte,
// each other character (and each byte of invalid UTF-8) becomes '?'.
std::string utf8_to_cp437(std::string_view utf8);

// CP437 text to UTF-8, every byte as its shown character.
std::string cp437_to_utf8(std::string_view cp437);

}  // namespace virtual_pc
