// Stands in for the CP437 tables while the build has none: no character
// beyond ASCII has a CP437 byte here.
#include "platform/host/font/cp437.h"

namespace vpc {

std::optional<std::uint8_t> unicode_to_cp437(char32_t c)
{
    if (c < 0x80) return static_cast<std::uint8_t>(c);
    return std::nullopt;
}

}  // namespace vpc
