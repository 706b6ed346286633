// Recognises the common image formats by the first bytes of a file, so that
// an image given where raw frames are expected can be named as what it is.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace native {

// How many leading bytes image_format_of needs to tell every format.
inline constexpr std::size_t image_signature_bytes = 18;

// "PNG", "GIF", "JPEG", "WebP" or "BMP" when the bytes begin such a file, else
// empty. Fewer bytes than image_signature_bytes can still match the formats
// whose signature fits in them.
std::string_view image_format_of(std::span<const unsigned char> first_bytes);

}  // namespace native
