// Every line plovent-pack writes to standard error goes through here, so a
// control byte in a file name (ESC, CR, BS, BEL, ...) is shown, never sent
// to the terminal as it is.
#pragma once
#include <string>
#include <string_view>

namespace pack {

// The text with control bytes, C1 controls and bytes that are not UTF-8
// written as \xNN; printable ASCII and other valid UTF-8 are kept.
std::string visible(std::string_view text);

// "plovent-pack: TEXT" and a newline on standard error, TEXT made visible.
void report(std::string_view text);

}  // namespace pack
