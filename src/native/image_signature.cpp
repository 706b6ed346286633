#include "native/image_signature.h"

#include <cstdint>
#include <cstring>

namespace native {
namespace {

bool starts_with(std::span<const unsigned char> bytes, const char* signature, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

std::uint32_t little_endian_32(const unsigned char* p)
{
    return (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 | (std::uint32_t)p[3] << 24;
}

// "BM" alone is two bytes any raw frame may begin with: a BMP also has its
// reserved words zero and one of the known info-header sizes at offset 14.
bool is_bmp(std::span<const unsigned char> bytes)
{
    if (bytes.size() < image_signature_bytes || !starts_with(bytes, "BM", 2)) return false;
    if (little_endian_32(bytes.data() + 6) != 0) return false;
    switch (little_endian_32(bytes.data() + 14)) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124: return true;
    default: return false;
    }
}

}  // namespace

std::string_view image_format_of(std::span<const unsigned char> bytes)
{
    if (starts_with(bytes, "\x89PNG\r\n\x1A\n", 8)) return "PNG";
    if (starts_with(bytes, "GIF87a", 6) || starts_with(bytes, "GIF89a", 6)) return "GIF";
    if (starts_with(bytes, "\xFF\xD8\xFF", 3)) return "JPEG";
    // A RIFF file (of any size) whose form is WebP.
    if (starts_with(bytes, "RIFF", 4) && bytes.size() >= 12 && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
        return "WebP";
    if (is_bmp(bytes)) return "BMP";
    return {};
}

}  // namespace native
