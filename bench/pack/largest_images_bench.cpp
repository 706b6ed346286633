// Runs the built plovent-pack on the largest images its limits allow
// (6400 x 6250, 40 million pixels) and prints each run's peak resident size
// and time. Goal: the largest animated WebP needs no more than the most a
// reader needed before it (the GIF whose full frames are each put back),
// beside its own file, which is held whole, and 5 % of slack.
#include "program_run.h"
#include "temp_folder.h"

#include <gif_lib.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Rows fall into 250 bands of 25, so frame 0 uses greys 0 to 249 without wrapping. Frame 2 adds 60
// and wraps to 0 at band 196, row 4900.
constexpr int width = 6400, height = 6250;

// A grey that changes every 25 rows and with the frame.
std::uint8_t grey(int k, int y) { return std::uint8_t((y / 25 + 30 * k) & 255); }

bool write_png(const std::string& path)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = grey(0, y);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_GRAY;
    // The row stride of 0 means rows packed without padding, here width bytes each, which is how
    // the vector is laid out.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

// Three full frames, each to be put back once shown: the reader keeps the
// area under each as well as the canvas.
bool write_gif(const std::string& path)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    // Each colour index maps to the grey of the same value, so the bytes from grey() can be
    // written as pixels directly.
    for (int i = 0; i < 256; ++i) map->Colors[i] = {GifByteType(i), GifByteType(i), GifByteType(i)};
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    // The screen descriptor keeps its own copy of the map, so this one can go before any frame is
    // written.
    GifFreeMapObject(map);
    std::vector<GifByteType> row(width);
    for (int k = 0; k < 3; ++k) {
        // The delay of 10 is in hundredths of a second. The block must come before the image
        // descriptor, since it applies to the image that follows it.
        const GraphicsControlBlock control{DISPOSE_PREVIOUS, false, 10, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&control, extension)), extension);
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        for (int y = 0; y < height; ++y) {
            std::fill(row.begin(), row.end(), grey(k, y));
            EGifPutLine(gif, row.data(), width);
        }
    }
    return EGifCloseFile(gif, &error) == GIF_OK;
}

// The caller owns the returned bytes and must release them with WebPDataClear.
WebPData lossless_frame(int w, int h, int k)
{
    // Filling with 255 makes every pixel opaque; the loops below overwrite only the three colour
    // channels and leave alpha alone.
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) pixels[(std::size_t(y) * w + x) * 4 + c] = grey(k, y);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    config.method = 0;  // quick: the file's size does not matter here
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Keeps the import in ARGB. Without it the pixels would be converted to YUV, which loses
    // detail before the lossless encoder sees them.
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    WebPPictureImportRGBA(&picture, pixels.data(), w * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    WebPEncode(&config, &picture);
    // Frees the picture's pixels only; the encoded bytes belong to the writer and live on in the
    // result.
    WebPPictureFree(&picture);
    return {writer.mem, writer.size};
}

// A full first frame, then eleven small ones blended over it.
bool write_webp(const std::string& path)
{
    WebPMux* mux = WebPMuxNew();
    for (int k = 0; k < 12; ++k) {
        WebPData frame = k == 0 ? lossless_frame(width, height, 0) : lossless_frame(64, 64, k);
        WebPMuxFrameInfo info{};
        info.bitstream = frame;
        // WebP stores frame offsets halved, so they must be even, as multiples of 100 are. The
        // last small frame starts at 1100 and ends at 1164, well inside the canvas.
        info.x_offset = info.y_offset = 100 * k;
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_BLEND;
        // The 1 makes the mux copy the bitstream, which is why the frame can be cleared straight
        // after.
        WebPMuxPushFrame(mux, &info, 1);
        WebPDataClear(&frame);
    }
    const WebPMuxAnimParams params{0, 0};
    WebPMuxSetAnimationParams(mux, &params);
    WebPMuxSetCanvasSize(mux, width, height);
    WebPData file{};
    const bool assembled = WebPMuxAssemble(mux, &file) == WEBP_MUX_OK;
    // The assembled file has memory of its own, so it outlives the mux.
    WebPMuxDelete(mux);
    if (assembled) plovent_test::write_file(path, std::string(reinterpret_cast<const char*>(file.bytes), file.size));
    WebPDataClear(&file);
    return assembled;
}

struct measured {
    long peak_kib = 0;
    double seconds = 0;
    bool packed = false;
};

// The time covers the whole call to run_program, process start included. A run counts as packed
// only if its status is 0.
measured pack(const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    const plovent_test::program_result r = plovent_test::run_program(
        {.binary = plovent_test::pack_binary(), .arguments = args, .time_limit = std::chrono::minutes(5)});
    return {r.peak_kib, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            r.status() == 0};
}

// Rounds down to whole KiB, and gives 0 when the file cannot be examined, which adds no allowance
// to the goal.
long file_kib(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? long(info.st_size / 1024) : 0;
}

}  // namespace

int main()
{
    plovent_test::temp_folder dir;
    if (!write_png(dir.file("largest.png")) || !write_gif(dir.file("largest.gif")) ||
        !write_webp(dir.file("largest.webp"))) {
        std::fprintf(stderr, "largest_images_bench: cannot write the images\n");
        return 1;
    }
    const std::string out = dir.file("out.pic");
    const measured png = pack({dir.file("largest.png"), "--fill", "repeat", "-o", out});
    const measured gif = pack({dir.file("largest.gif"), "--fill", "repeat", "-o", out});
    const measured webp = pack({dir.file("largest.webp"), "-o", out});
    std::printf("%-48s %10s %8s\n", "input (6400 x 6250)", "peak MiB", "seconds");
    const auto row = [](const char* name, const measured& m) {
        std::printf("%-48s %10.1f %8.2f%s\n", name, m.peak_kib / 1024.0, m.seconds, m.packed ? "" : "  (failed)");
    };
    row("PNG, one still image", png);
    row("GIF, three full frames each put back", gif);
    row("WebP, animated, a full frame and eleven small", webp);
    const long webp_file = file_kib(dir.file("largest.webp"));
    // A failed run misses the goal whatever its peak, as it may have stopped before needing its
    // memory. All sizes are in KiB: a GIF peak of 200000 and a WebP file of 3000 allow a WebP peak
    // of 210000 + 3000 = 213000. Multiplying before dividing keeps the 5 % in whole numbers.
    const bool met = png.packed && gif.packed && webp.packed && webp.peak_kib <= gif.peak_kib * 105 / 100 + webp_file;
    std::printf("goal: WebP peak <= GIF peak + 5 %% + the WebP file (%.1f MiB): %s\n", webp_file / 1024.0,
                met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
