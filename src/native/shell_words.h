// Text a POSIX shell reads back as exactly one word, for commands shown to
// be pasted: a name holding $( ), backquotes, quotes or spaces must reach
// the command as that name and never run anything.
#pragma once
#include <string>
#include <string_view>

namespace native {

// The bytes as they are when every one is plainly safe (letters, digits and
// "%+,-./:=@_"), else within single quotes, each single quote inside
// written as '\''. Empty text is ''.
std::string shell_word(std::string_view text);

}  // namespace native
