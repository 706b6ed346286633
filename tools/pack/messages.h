// Every line plovent-pack writes to standard error goes through here, so a
// control byte in a file name (ESC, CR, BS, BEL, ...) is shown on a
// terminal, never sent to it as it is.
#pragma once
#include <string>
#include <string_view>

namespace pack {

// "plovent-pack: TEXT" and a newline on standard error, TEXT made visible
// when standard error is a terminal.
void report(std::string_view text);

}  // namespace pack
