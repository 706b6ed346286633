/*
 * Writes a range of screen columns as a GIF held in memory, and wraps a file's bytes as base64 in
 * the iTerm2 escape sequence. Pixels stay palette indices throughout, with the DAC as colour map,
 * and any giflib failure gives an empty string.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/iterm_image.h"

#include <gif_lib.h>
#include <glib.h>

#include <vector>

#include "platform/virtual_pc/machine/screen_pixels.h"

namespace virtual_pc {

namespace {

// Called by giflib for its output: UserData is the string given to EGifOpen, and returning count
// reports that all bytes were taken.
int gather(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

}  // namespace

std::string screen_columns_gif(const screen_view& screen, int first_column, int end_column, int width, int height)
{
    std::string out;
    int columns = end_column - first_column;
    if (columns <= 0 || width <= 0 || height <= 0) return out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gather, &error);
    if (!gif) return {};
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {dac_to_8bit(screen.dac[3 * i]), dac_to_8bit(screen.dac[3 * i + 1]), dac_to_8bit(screen.dac[3 * i + 2])};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
    std::vector<int> source_column(static_cast<std::size_t>(width));
    // Worked out once, as it is the same for every line. The division rounds down: 160 columns
    // made 320 wide give x = 5 source column 2.
    for (int x = 0; x < width; ++x) source_column[x] = first_column + x * columns / width;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        // Evaluated from left to right: the division must yield a whole row number before it is
        // multiplied by the row's width.
        const std::uint8_t* row = screen.video_memory.data() + y * screen_height / height * screen_width;
        for (int x = 0; x < width; ++x) line[x] = row[source_column[x]];
        ok = EGifPutLine(gif, line.data(), width) != GIF_ERROR;
    }
    if (map) GifFreeMapObject(map);
    // Closing also writes the GIF's end and frees gif, so it runs after a failure too, and can
    // itself fail.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
    if (!ok) out.clear();
    return out;
}

void append_iterm_image(std::string& out, const std::string& image, int columns, int rows)
{
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(image.data()), image.size());
    out += "\x1b]1337;File=inline=1;size=" + std::to_string(image.size()) + ";width=" + std::to_string(columns) +
           ";height=" + std::to_string(rows) + ";preserveAspectRatio=0:";
    out += encoded;
    out += '\a';
    g_free(encoded);
}

}  // namespace virtual_pc
