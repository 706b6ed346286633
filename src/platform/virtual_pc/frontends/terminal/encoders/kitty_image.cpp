/*
 * Converts screen columns to 24-bit RGB, compresses them with zlib, and appends them as base64
 * split over kitty escape sequences.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/kitty_image.h"

#include <glib.h>
#include <zlib.h>

#include <vector>

#include "platform/virtual_pc/machine/screen_pixels.h"

namespace virtual_pc {

namespace {

// The protocol's largest base64 payload in one escape sequence.
constexpr std::size_t chunk_bytes = 4096;

}  // namespace

void append_kitty_image(std::string& out, const screen_view& screen, int first_column, int end_column, int columns,
                        int rows)
{
    int width = end_column - first_column;
    if (width <= 0) return;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * screen_height * 3);
    unsigned char* p = rgb.data();
    for (int y = 0; y < screen_height; ++y)
        for (int x = first_column; x < end_column; ++x) {
            std::uint8_t index = screen.video_memory[static_cast<std::size_t>(y * screen_width + x)];
            for (int k = 0; k < 3; ++k) *p++ = dac_to_8bit(screen.dac[3 * index + k]);
        }
    // The bound covers pixels that do not compress; compress2() then replaces it with the size
    // really used.
    uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<unsigned char> packed(packed_size);
    // Level 1 favours speed over size. If compression fails, the raw pixels are sent and o=z is
    // left out of the keys, so the terminal does not try to inflate them.
    bool packed_ok = compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 1) == Z_OK;
    const unsigned char* data = packed_ok ? packed.data() : rgb.data();
    std::size_t size = packed_ok ? packed_size : rgb.size();
    gchar* encoded = g_base64_encode(data, size);
    std::string_view text(encoded);
    std::string keys = "a=T,f=24,s=" + std::to_string(width) + ",v=" + std::to_string(screen_height) +
                       ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + (packed_ok ? ",o=z" : "");
    // 10000 characters go out as 4096, 4096 and 1808, marked m=1, m=1 and m=0. The image's keys go
    // with the first chunk only, and 4096 being a multiple of 4, no base64 group is split.
    for (std::size_t at = 0; at < text.size() || at == 0; at += chunk_bytes) {
        bool last = at + chunk_bytes >= text.size();
        out += "\x1b_G";
        if (at == 0) out += keys + ",";
        out += last ? "m=0;" : "m=1;";
        out.append(text.substr(at, chunk_bytes));
        out += "\x1b\\";
        if (text.empty()) break;
    }
    g_free(encoded);
}

}  // namespace virtual_pc
