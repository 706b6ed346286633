#include "png_animation.h"

#include <cstring>

namespace pack {

png_animation animation_of_png(const bytes& file)
{
    constexpr std::size_t signature = 8, chunk_header = 8, chunk_checksum = 4;
    bool animated = false, frame_control_first = false;
    for (std::size_t at = signature; file.size() >= chunk_header && at <= file.size() - chunk_header;) {
        const std::uint8_t* chunk = file.data() + at;
        const std::size_t length = std::size_t(chunk[0]) << 24 | std::size_t(chunk[1]) << 16 |
                                   std::size_t(chunk[2]) << 8 | std::size_t(chunk[3]);
        const char* type = reinterpret_cast<const char*>(chunk + 4);
        if (std::memcmp(type, "IDAT", 4) == 0) break;
        // The animation control comes before the image data; a frame control
        // there too makes the still image the first frame.
        if (std::memcmp(type, "acTL", 4) == 0) animated = true;
        if (std::memcmp(type, "fcTL", 4) == 0) frame_control_first = true;
        if (length > file.size() - at - chunk_header) break;
        at += chunk_header + length + chunk_checksum;
    }
    if (!animated) return png_animation::none;
    return frame_control_first ? png_animation::first_frame_is_image : png_animation::image_is_not_a_frame;
}

}  // namespace pack
