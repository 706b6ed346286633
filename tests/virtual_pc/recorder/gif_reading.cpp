/*
 * Loads a whole GIF through giflib and composes its frames one over another on a single canvas,
 * keeping a full copy of the picture after each, so a test can compare what a viewer would see at
 * any step. The panel functions work on those copies: one recognises which test picture a panel
 * shows, the other runs it over every frame to get the order of the pictures. The DAC conversion
 * gives the expected colours for both recordings and panels. A failed load comes back with its
 * error text and the read flag still false, so callers check that flag first.
 */
#include "gif_reading.h"

#include <cstdio>
#include <gif_lib.h>

#include "test_picture.h"

namespace plovent_test {

int gif_recording::total_delay_cs() const
{
    int total = 0;
    for (auto& f : frames) total += f.delay_cs;
    return total;
}

// Repeats the top two bits of the six at the bottom, so the ends of the range meet exactly: 0
// gives 0, 32 gives 130 and 63 gives 255. The level must be at most 63, as higher bits are lost in
// the cast.
std::uint8_t eight_bit_level(std::uint8_t level) { return (std::uint8_t)((level << 2) | (level >> 4)); }

rgb_screen through_dac(const std::uint8_t* pixels, const std::uint8_t* dac)
{
    rgb_screen out(320 * 200 * 3);
    for (int i = 0; i < 320 * 200; ++i)
        for (int c = 0; c < 3; ++c) out[(std::size_t)i * 3 + c] = eight_bit_level(dac[pixels[i] * 3 + c]);
    return out;
}

gif_recording read_gif(const std::string& path)
{
    gif_recording r;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        r.error = GifErrorString(error);
        return r;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        // The message is taken before the close, which frees the structure holding the error code.
        r.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return r;
    }
    r.read = true;
    // The header as written (giflib's own answer looks at the extensions).
    char header[6] = {};
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fread(header, 1, sizeof header, f) != sizeof header) header[0] = 0;
        std::fclose(f);
    }
    r.version.assign(header, sizeof header);
    r.width = gif->SWidth;
    r.height = gif->SHeight;
    r.global_map = gif->SColorMap != nullptr;

    if (gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        // The name and its data are separate neighbouring blocks, so the search looks at pairs and
        // stops one short of the end. The count is stored low byte first: bytes 44 and 1 give 300.
        for (int b = 0; b + 1 < first.ExtensionBlockCount; ++b) {
            const ExtensionBlock& e = first.ExtensionBlocks[b];
            const ExtensionBlock& data = first.ExtensionBlocks[b + 1];
            if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
                std::string((const char*)e.Bytes, 11) == "NETSCAPE2.0" && data.ByteCount == 3 && data.Bytes[0] == 1)
                r.loop_count = data.Bytes[1] | data.Bytes[2] << 8;
        }
    }

    // Frames are drawn over what the one before left (disposal "do not
    // dispose"); the picture starts as background colour 0 of the map.
    const int width = gif->SWidth, height = gif->SHeight;
    rgb_screen canvas((std::size_t)width * height * 3, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        gif_frame f;
        f.left = image.ImageDesc.Left;
        f.top = image.ImageDesc.Top;
        f.width = image.ImageDesc.Width;
        f.height = image.ImageDesc.Height;
        f.local_map = image.ImageDesc.ColorMap != nullptr;
        GraphicsControlBlock control{};
        // Without a control block the frame keeps its defaults: no delay, and a transparent index
        // of -1, which no pixel can equal.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            f.delay_cs = control.DelayTime;
            f.disposal = control.DisposalMode;
            f.transparent = control.TransparentColor;
        }
        const ColorMapObject* map = f.local_map ? image.ImageDesc.ColorMap : gif->SColorMap;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                int index = image.RasterBits[y * f.width + x];
                // A skipped pixel keeps the colour that earlier frames left on the canvas.
                if (index == f.transparent || map == nullptr || index >= map->ColorCount) continue;
                int px = f.left + x, py = f.top + y;
                if (px >= width || py >= height) continue;
                std::size_t at = ((std::size_t)py * width + px) * 3;
                canvas[at] = map->Colors[index].Red;
                canvas[at + 1] = map->Colors[index].Green;
                canvas[at + 2] = map->Colors[index].Blue;
            }
        // A copy, since the next frame draws on the same canvas.
        f.shown = canvas;
        r.frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &error);
    return r;
}

// Expects a picture 320 pixels wide. Black is ruled out first, then the twelve pictures are tried
// in order, and every pixel must match in all three channels.
int frame_in_panel(const rgb_screen& shown, int left)
{
    using plovent_test::grey_levels;
    using plovent_test::picture_byte;
    auto at = [&](int x, int y) { return &shown[((std::size_t)y * 320 + x) * 3]; };
    bool black = true;
    for (int y = 0; y < 120 && black; ++y)
        for (int x = 0; x < 128 && black; ++x) black = at(left + x, y)[0] == 0 && at(left + x, y)[1] == 0 && at(left + x, y)[2] == 0;
    if (black) return -1;
    for (int k = 0; k < 12; ++k) {
        bool same = true;
        for (int y = 0; y < 120 && same; ++y)
            for (int x = 0; x < 128 && same; ++x) {
                const std::uint8_t* c = at(left + x, y);
                std::uint8_t v = eight_bit_level(picture_byte(k, y, x, grey_levels));
                same = c[0] == v && c[1] == v && c[2] == v;
            }
        if (same) return k;
    }
    return -2;
}

// Only neighbouring repeats are merged, so 0, 0, 1, 0 becomes 0, 1, 0; the results -1 and -2 are
// entries like the others.
std::vector<int> panel_sequence(const gif_recording& gif, int left)
{
    std::vector<int> out;
    for (auto& f : gif.frames) {
        int k = frame_in_panel(f.shown, left);
        if (out.empty() || out.back() != k) out.push_back(k);
    }
    return out;
}

}  // namespace plovent_test
