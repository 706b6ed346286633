// JPEG images of each kind a camera or an editor writes become the greys of
// their luminance, as PNGs do.
#include "pack_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pack_test;

namespace {

constexpr int width = 128, height = 120, band = 16;  // bands as wide as a colour block

struct band_colour {
    rgb colour;
    int index;  // its grey level, as the PNG tests find it
};
const band_colour bands[] = {
    {{0, 0, 0}, 0},    {{255, 255, 255}, 63}, {{255, 0, 0}, 31},  {{0, 255, 0}, 54},
    {{0, 0, 255}, 19}, {{128, 128, 128}, 32}, {{20, 40, 60}, 10}, {{255, 255, 0}, 61},
};

TEST(JpegInput, EachKindBecomesTheGreyOfItsColours)
{
    struct kind_case {
        const char* name;
        jpeg_kind kind;
        bool grey_only;  // a grey JPEG keeps only the luminance it was given
    };
    const kind_case kinds[] = {
        {"baseline colour", jpeg_kind::colour, false},
        {"progressive colour", jpeg_kind::progressive, false},
        {"grey", jpeg_kind::grey, true},
        {"CMYK, inverted as Adobe writes it", jpeg_kind::cmyk, false},
    };
    for (const kind_case& k : kinds) {
        SCOPED_TRACE(k.name);
        temp_folder dir;
        write_jpeg(dir.file("in.jpg"), width, height, k.kind, [&](int x, int) {
            const rgb c = bands[std::size_t(x / band)].colour;
            // A grey JPEG is given each band's level as its grey.
            if (!k.grey_only) return c;
            const std::uint8_t g = grey_of_index(bands[std::size_t(x / band)].index);
            return rgb{g, g, g};
        });
        std::vector<std::string> args(12, dir.file("in.jpg"));
        args.insert(args.end(), {"-o", dir.file("out.pic")});
        const run_result r = run_pack(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const bytes picture = read_file(dir.file("out.pic"));
        ASSERT_EQ(picture.size(), 184320u);
        for (std::size_t i = 0; i < std::size(bands); ++i)
            EXPECT_LE(std::abs(picture[60 * width + i * band + band / 2] - bands[i].index), 1) << "band " << i;
    }
}

}  // namespace
