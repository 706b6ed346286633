// Which kind of image a file is, told by its first bytes alone.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pack {

enum class image_format { png, gif, jpeg, bmp, unknown };

// Enough bytes to tell every format here apart.
inline constexpr std::size_t signature_bytes = 8;

image_format format_of(const std::uint8_t* start, std::size_t size);

const char* format_name(image_format format);  // "PNG", "GIF", ...; "" for unknown

}  // namespace pack
