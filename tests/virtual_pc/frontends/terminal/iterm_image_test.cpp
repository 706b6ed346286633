/*
 * Checks the iTerm2 inline image by taking it apart the way a terminal would. A screen with known
 * memory and DAC values goes through screen_columns_gif and append_iterm_image; the test then cuts
 * the escape sequence into size and payload, undoes the base64 and lets giflib decode the GIF from
 * memory through a read callback. Each decoded pixel's colour is compared with the one worked out
 * directly from video memory and the DAC.
 */
#include <gif_lib.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/virtual_pc/frontends/terminal/encoders/iterm_image.h"
#include "platform/virtual_pc/machine/screen_pixels.h"

namespace virtual_pc {
namespace {

struct reading {
    std::string bytes;
    std::size_t at = 0;
};

// Read callback for giflib. The request is cut to what is left, so at never passes the end and the
// subtraction cannot wrap; once the bytes are used up it returns 0.
int give(GifFileType* gif, GifByteType* into, int count)
{
    auto* r = static_cast<reading*>(gif->UserData);
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), r->bytes.size() - r->at);
    std::memcpy(into, r->bytes.data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

// The half at the size it is shown at (here 176 x 264 pixels over 44 x 33
// cells: 4:3 for the whole), each pixel the nearest screen pixel.
TEST(ItermImage, TheHalfIsSentAsItsOwnPixelsInItsOwnColoursAtItsShape)
{
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    for (int i = 0; i < dac_bytes; ++i) dac[i] = static_cast<std::uint8_t>((i * 7) & 63);
    for (int i = 0; i < video_memory_bytes; ++i) memory[i] = static_cast<std::uint8_t>((i % 320) ^ (i / 320));
    screen_view screen{memory, dac, 0};

    std::string out;
    append_iterm_image(out, screen_columns_gif(screen, 160, 320, 176, 264), 44, 33);
    // The base64 payload is tens of kilobytes: std::regex would recurse once
    // a character and run out of stack, so the frame is taken apart by hand.
    const std::string head = "\x1b]1337;File=inline=1;size=";
    const std::string shape = ";width=44;height=33;preserveAspectRatio=0:";
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out.substr(0, 80);
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.back(), '\x07');
    std::size_t shape_at = out.find(shape, head.size());
    ASSERT_NE(shape_at, std::string::npos);
    const std::string size_text = out.substr(head.size(), shape_at - head.size());
    // The extra 1 taken off the length leaves out the closing BEL, which is not base64.
    const std::string payload = out.substr(shape_at + shape.size(), out.size() - 1 - shape_at - shape.size());
    ASSERT_FALSE(size_text.empty());
    ASSERT_EQ(size_text.find_first_not_of("0123456789"), std::string::npos) << size_text;
    ASSERT_EQ(payload.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    gsize length = 0;
    guchar* decoded = g_base64_decode(payload.c_str(), &length);
    // The explicit length matters: GIF data contains zero bytes, which would end a C string early.
    reading r{std::string(reinterpret_cast<char*>(decoded), length)};
    g_free(decoded);
    EXPECT_EQ(std::to_string(r.bytes.size()), size_text);

    int error = 0;
    GifFileType* gif = DGifOpen(&r, give, &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->SWidth, 176);
    ASSERT_EQ(gif->SHeight, 264);
    ASSERT_EQ(gif->ImageCount, 1);
    const ColorMapObject* map = gif->SColorMap;
    ASSERT_NE(map, nullptr);
    int wrong = 0;
    for (int y = 0; y < 264; ++y)
        for (int x = 0; x < 176; ++x) {
            int index = gif->SavedImages[0].RasterBits[y * 176 + x];
            const GifColorType& c = map->Colors[index];
            // Integer division keeps the samples inside the half: x = 175 gives 160 + 159 = 319,
            // the last column, and y = 263 gives row 199.
            std::uint8_t want = memory[(y * 200 / 264) * 320 + 160 + x * 160 / 176];
            // Colours are compared, not indices, so the GIF may number its palette in its own way.
            wrong += c.Red != dac_to_8bit(dac[3 * want]) || c.Green != dac_to_8bit(dac[3 * want + 1]) ||
                     c.Blue != dac_to_8bit(dac[3 * want + 2]);
        }
    EXPECT_EQ(wrong, 0);
    DGifCloseFile(gif, &error);
    EXPECT_LT(r.bytes.size(), 176u * 264u) << "compressed";
}

}  // namespace
}  // namespace virtual_pc
