// UTF-8, strictly: the one decoder and the one encoder of the native
// programs. A character is accepted only in its shortest form, never as a
// surrogate (D800h-DFFFh) and never above 10FFFFh, so that no text can get
// past a check in one spelling and be read as another character later.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace native {

enum class utf8_status {
    ok,         // `length` bytes are the character `code`
    truncated,  // the bytes end inside a character that may yet be well formed
    invalid,    // the first byte does not begin a well-formed character
};

struct utf8_character {
    utf8_status status;
    std::size_t length;  // ok: the character's bytes; truncated: all of them; invalid: 1
    char32_t code;       // ok only
};

// Decodes the character at the start of bytes. A sequence is reported
// invalid as soon as a byte rules it out (E0h 80h is overlong whatever
// follows), truncated only when more bytes could still complete it. Empty
// input is truncated with length 0. A caller skipping an invalid sequence
// moves on one byte, so that every byte is accounted for once.
utf8_character decode_utf8(std::string_view bytes);

// Appends the UTF-8 form of code; a value that is not a Unicode scalar
// value (a surrogate, or above 10FFFFh) is written as U+FFFD instead.
void append_utf8(std::string& out, char32_t code);

}  // namespace native
