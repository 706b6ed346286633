#include "pack_test_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

#include "program_run.h"
#include "temp_folder.h"

namespace pack_test {

bytes read_file(const std::string& path) {
    const std::string text = plovent_test::read_file(path);
    return bytes(text.begin(), text.end());
}

void write_file(const std::string& path, const bytes& data) {
    plovent_test::write_file(path, std::string(data.begin(), data.end()));
}

run_result run_pack(const std::vector<std::string>& args) {
    const plovent_test::program_result r = plovent_test::run_program({.binary = plovent_test::pack_binary(), .arguments = args});
    if (r.timed_out) ADD_FAILURE() << "plovent-pack did not end";
    return {r.exited ? r.exit_status : -1, r.output, r.error};
}

void write_rgb_png(const std::string& path, int width, int height, const std::function<rgb(int, int)>& colour) {
    bytes pixels(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const rgb c = colour(x, y);
            std::copy(c.begin(), c.end(), pixels.begin() + (std::ptrdiff_t(y) * width + x) * 3);
        }
    ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3)) << path;
}

void write_grey_png(const std::string& path, int width, int height,
                    const std::function<std::uint8_t(int, int)>& grey) {
    bytes pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = grey(x, y);
    ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 1, pixels.data(), width)) << path;
}

std::uint8_t grey_of_index(int index) { return std::uint8_t((index * 255 + 31) / 63); }

bytes read_grey_png(const std::string& path, int& width, int& height) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 1);
    if (!pixels) {
        ADD_FAILURE() << "cannot decode " << path;
        return {};
    }
    bytes grey(pixels, pixels + std::size_t(width) * height);
    stbi_image_free(pixels);
    return grey;
}

void write_animated_gif(const std::string& path, int frames, int width, int height,
                        const std::function<std::uint8_t(int, int, int)>& grey) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {GifByteType(i), GifByteType(i), GifByteType(i)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
    std::vector<GifPixelType> row(std::size_t(width), 0);
    for (int k = 0; k < frames; ++k) {
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, 10, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
        ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) row[std::size_t(x)] = grey(k, x, y);
            ASSERT_EQ(EGifPutLine(gif, row.data(), width), GIF_OK);
        }
    }
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK) << GifErrorString(error);
}

}  // namespace pack_test
