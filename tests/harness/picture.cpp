#include "harness.h"

namespace plovent_test {

std::uint8_t picture_byte(int frame, int row, int column) { return (std::uint8_t)((37 * frame + 5 * row + 3 * column) % 256); }

std::string make_picture(std::size_t bytes)
{
    std::string p(bytes, '\0');
    for (std::size_t n = 0; n < bytes; ++n)
        p[n] = (char)picture_byte((int)(n / 15360), (int)(n % 15360 / 128), (int)(n % 128));
    return p;
}

}  // namespace plovent_test
