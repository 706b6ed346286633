/*
 * Fills pictures of any length from a formula of frame, row and column, so that a test can work
 * out each expected byte.
 */
#include "test_picture.h"

#include "temp_folder.h"

namespace plovent_test {

std::uint8_t picture_byte(int frame, int row, int column, int levels)
{
    return static_cast<std::uint8_t>((37 * frame + 5 * row + 3 * column) % levels);
}

std::string make_picture(std::size_t bytes, int levels)
{
    std::string p(bytes, '\0');
    // Byte 15490 lies 130 past the first frame's 15360: frame 1, row 1, column 2, value 37 + 5 + 6
    // = 48.
    for (std::size_t n = 0; n < bytes; ++n)
        p[n] = static_cast<char>(picture_byte(static_cast<int>(n / frame_bytes),
                                              static_cast<int>(n % frame_bytes / frame_width),
                                              static_cast<int>(n % frame_width), levels));
    return p;
}

void write_picture(const std::string& path, int levels) { write_file(path, make_picture(picture_bytes, levels)); }

}  // namespace plovent_test
