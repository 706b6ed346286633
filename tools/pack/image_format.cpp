/*
 * Tells an image's format by comparing its first bytes with known signatures, and gives the name
 * to print for each format.
 */
#include "image_format.h"

#include <cstring>

namespace pack {

// Each test checks size before reading p, so short input falls through to unknown: the five bytes
// "GIF89" match nothing.
image_format format_of(const std::uint8_t* p, std::size_t size) {
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= sizeof png && std::memcmp(p, png, sizeof png) == 0) return image_format::png;
    if (size >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) return image_format::gif;
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return image_format::jpeg;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') return image_format::bmp;
    return image_format::unknown;
}

const char* format_name(image_format format) {
    switch (format) {
    case image_format::png: return "PNG";
    case image_format::gif: return "GIF";
    case image_format::jpeg: return "JPEG";
    case image_format::bmp: return "BMP";
    case image_format::unknown: break;
    }
    return "";
}

}  // namespace pack
