/*
 * Turns pixel callbacks into PNG, JPEG, GIF and WebP files, runs the pack program on a list of
 * arguments, and reads its output back as bytes. The writers ask the callback for a pixel at a
 * time and hand the rows or whole buffers to the format's library, while the Exif and WebP header
 * builders lay out their bytes by hand. The checks inside a writer end only that writer, so a test
 * that called it runs on with the failure recorded. The image writers share no state, but the
 * libraries' calls must keep their order.
 */
#include "pack_test_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdio>

#include "program_run.h"
#include "temp_folder.h"

namespace pack_test {

bytes read_file(const std::string& path)
{
    const std::string text = plovent_test::read_file(path);
    return bytes(text.begin(), text.end());
}

void write_file(const std::string& path, const bytes& data)
{
    plovent_test::write_file(path, std::string(data.begin(), data.end()));
}

run_result run_pack(const std::vector<std::string>& args)
{
    const plovent_test::program_result r =
        plovent_test::run_program({.binary = plovent_test::pack_binary(), .arguments = args});
    // A timeout is recorded without stopping, so the caller still gets whatever output was
    // collected.
    if (r.timed_out) ADD_FAILURE() << "plovent-pack did not end";
    // A run that ended without exiting, for instance on a signal, becomes -1, which no test
    // expecting status 0 can mistake for success.
    return {r.exited ? r.exit_status : -1, r.output, r.error, r.peak_kib};
}

namespace {

void write_png(const std::string& path, int width, int height, png_uint_32 format, const bytes& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = format;
    // The row stride of 0 tells libpng that rows are packed with no padding, which is how both
    // callers fill the buffer.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
        << path << ": " << image.message;
}

}  // namespace

void write_rgb_png(const std::string& path, int width, int height, const std::function<rgb(int, int)>& colour)
{
    bytes pixels(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const rgb c = colour(x, y);
            // Widening y first keeps the offset from overflowing int. At width 128, pixel (2, 1)
            // starts at byte (128 + 2) * 3 = 390.
            std::copy(c.begin(), c.end(), pixels.begin() + (std::ptrdiff_t(y) * width + x) * 3);
        }
    write_png(path, width, height, PNG_FORMAT_RGB, pixels);
}

void write_grey_png(const std::string& path, int width, int height, const std::function<std::uint8_t(int, int)>& grey)
{
    bytes pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[std::size_t(y) * width + x] = grey(x, y);
    write_png(path, width, height, PNG_FORMAT_GRAY, pixels);
}

// Adding 31, half of 63, rounds to the nearest grey: index 32 gives 8191 / 63 = 130, where plain
// division would give 129. Indexes 0 to 63 span 0 to 255; a larger one would wrap in the byte.
std::uint8_t grey_of_index(int index) { return std::uint8_t((index * 255 + 31) / 63); }

// On failure the result is empty and width and height keep the caller's values.
bytes read_grey_png(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
        return {};
    }
    // This must sit between the two read calls: the first fills in the file's own format, and
    // replacing it makes the second convert to grey. PNG_IMAGE_SIZE below depends on it too.
    image.format = PNG_FORMAT_GRAY;
    bytes grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
        return {};
    }
    width = int(image.width);
    height = int(image.height);
    return grey;
}

// The result is 32 bytes: 6 of Exif prefix, 8 of TIFF header and 18 of directory. The orientation
// is not range-checked, so tests can store values such as 0 or 9.
bytes exif_with_orientation(int orientation, bool big_endian)
{
    bytes out{'E', 'x', 'i', 'f', 0, 0};
    const auto put16 = [&](unsigned v) {
        if (big_endian) out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    // The halves swap along with the bytes: 8 becomes 08 00 00 00 in Intel order and 00 00 00 08
    // in Motorola order.
    const auto put32 = [&](std::uint32_t v) {
        if (big_endian) put16(v >> 16), put16(v & 0xFFFF);
        else put16(v & 0xFFFF), put16(v >> 16);
    };
    // The mark is one letter twice, so it reads the same before the byte order is known.
    const std::uint8_t order = big_endian ? 'M' : 'I';
    out.insert(out.end(), {order, order});
    put16(42);
    // The offset counts from the byte order mark, not from the Exif prefix.
    put32(8);  // the first IFD, right after this header
    put16(1);  // one entry: Orientation, SHORT, one value, left-justified
    put16(0x0112);
    put16(3);
    put32(1);
    // The value fills the first two bytes of a four-byte field in either order. Writing 6 with
    // put32 in Motorola order would put it in the last two, and a reader of a SHORT would find 0.
    put16(unsigned(orientation));
    put16(0);
    put32(0);  // no next IFD
    return out;
}

void write_jpeg(const std::string& path, int width, int height, jpeg_kind kind,
                const std::function<rgb(int, int)>& colour, const bytes& app1)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors. The standard one ends the whole process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = kind == jpeg_kind::grey ? 1 : kind == jpeg_kind::cmyk ? 4 : 3;
    info.in_color_space = kind == jpeg_kind::grey ? JCS_GRAYSCALE : kind == jpeg_kind::cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults follow from in_color_space, so that is set first, and quality and progression
    // come after so as not to be overwritten. For CMYK they also turn on the Adobe marker, but the
    // samples are not inverted by the library.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == jpeg_kind::progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // libjpeg accepts extra markers only after compression starts and before the first scanline.
    if (!app1.empty()) jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
    bytes row(std::size_t(width) * std::size_t(info.input_components));
    // jpeg_write_scanlines advances next_scanline, so the loop needs no step of its own.
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const rgb c = colour(x, y);
            std::uint8_t* p = &row[std::size_t(x) * std::size_t(info.input_components)];
            if (kind == jpeg_kind::grey) {
                // Only the first channel is stored, so a callback for a grey JPEG should return
                // three equal values.
                p[0] = c[0];
            } else if (kind == jpeg_kind::cmyk) {
                // Inverted: 255 is no ink. The black ink takes what the
                // three colours share.
                const std::uint8_t most = std::max({c[0], c[1], c[2]});
                // For {20, 40, 60}, most is 60 and the inks are 85, 170 and 255; multiplying back
                // by 60 / 255 restores the colour. Black has most 0, so the test avoids dividing
                // by zero and leaves the black ink alone to darken the pixel.
                for (int i = 0; i < 3; ++i) p[i] = most ? std::uint8_t(c[std::size_t(i)] * 255 / most) : 255;
                p[3] = most;
            } else {
                std::copy(c.begin(), c.end(), p);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes the last buffered data through the stream, so it comes before fclose, which
    // libjpeg leaves to the caller.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

// Red alone tells the indexes apart, so a wrongly decoded index shows as a wrong colour. Index 10
// gives {10, 245, 114}, as 370 & 255 is 114.
rgb gif_colour(int index) { return {std::uint8_t(index), std::uint8_t(255 - index), std::uint8_t((index * 37) & 255)}; }

void write_gif(const std::string& path, int width, int height, const std::vector<gif_frame>& frames)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        const rgb c = gif_colour(i);
        colours[i] = {c[0], c[1], c[2]};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // Selects GIF89a, which graphics control extensions need. It must precede the screen
    // descriptor, as that call writes the version.
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
    for (const gif_frame& f : frames) {
        // The delay of 10 is in hundredths of a second.
        GraphicsControlBlock control{f.disposal, false, 10, f.transparent < 0 ? NO_TRANSPARENT_COLOR : f.transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control extension applies to the image that follows it, so it goes before the image
        // descriptor. The null colour map there makes the frame use the global table.
        ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
        ASSERT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr), GIF_OK);
        std::vector<GifPixelType> row(std::size_t(f.width));
        // An interlaced frame's rows go in four passes: every 8th row from
        // 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        std::vector<int> order;
        if (f.interlaced) {
            // giflib writes lines in the order given and does not interlace them itself. A frame 8
            // rows high goes out as 0, 4, 2, 6, 1, 3, 5, 7.
            for (const auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < f.height; y += step) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (const int y : order) {
            // Here y is the row's place in the finished frame, so the callback need not know about
            // interlacing.
            for (int x = 0; x < f.width; ++x) row[std::size_t(x)] = f.index(x, y);
            ASSERT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
        }
    }
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK) << GifErrorString(error);
}

void write_animated_gif(const std::string& path, int frames, int width, int height,
                        const std::function<std::uint8_t(int, int, int)>& grey)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    GifColorType colours[256];
    // Index i is grey i, so the callback's value can be written directly as the pixel's index.
    for (int i = 0; i < 256; ++i) colours[i] = {GifByteType(i), GifByteType(i), GifByteType(i)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
    std::vector<GifPixelType> row(std::size_t(width), 0);
    for (int k = 0; k < frames; ++k) {
        // Frames are opaque and cover the whole screen, so each one fully replaces the last.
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

void write_webp(const std::string& path, int width, int height, const std::vector<webp_frame>& frames)
{
    WebPMux* mux = WebPMuxNew();
    ASSERT_NE(mux, nullptr);
    std::vector<std::uint8_t*> encoded;
    for (const webp_frame& f : frames) {
        bytes pixels(std::size_t(f.width) * std::size_t(f.height) * 4);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const rgba p = f.pixel(x, y);
                std::copy(p.begin(), p.end(), pixels.begin() + (std::ptrdiff_t(y) * f.width + x) * 4);
            }
        std::uint8_t* out = nullptr;
        // Lossless coding keeps the visible pixels exact, but this call may change the colour
        // under pixels whose alpha is 0. It returns size 0 on failure.
        const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), f.width, f.height, f.width * 4, &out);
        ASSERT_GT(size, 0u);
        encoded.push_back(out);
        WebPMuxFrameInfo info{};
        info.bitstream = {out, size};
        info.x_offset = f.left;
        info.y_offset = f.top;
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = f.dispose_to_background ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
        info.blend_method = f.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        // The final 1 makes the mux keep its own copy of the bitstream.
        ASSERT_EQ(WebPMuxPushFrame(mux, &info, 1), WEBP_MUX_OK);
    }
    const WebPMuxAnimParams params{0, 0};
    ASSERT_EQ(WebPMuxSetAnimationParams(mux, &params), WEBP_MUX_OK);
    // Without an explicit size the canvas would be worked out from the frames, which need not
    // reach its edges.
    ASSERT_EQ(WebPMuxSetCanvasSize(mux, width, height), WEBP_MUX_OK);
    WebPData file{};
    ASSERT_EQ(WebPMuxAssemble(mux, &file), WEBP_MUX_OK);
    write_file(path, bytes(file.bytes, file.bytes + file.size));
    WebPDataClear(&file);
    WebPMuxDelete(mux);
    for (std::uint8_t* out : encoded) WebPFree(out);
}

// Chunk sizes are little-endian and leave out the 8-byte chunk header. The data here is 10, 6 or
// 16 bytes long, all even, so the padding byte RIFF wants after odd data never arises.
bytes webp_declaring(int width, int height, int frames)
{
    const auto put24 = [](bytes& out, std::uint32_t v) {
        for (int i = 0; i < 3; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    const auto put_chunk = [](bytes& out, const char* type, const bytes& data) {
        out.insert(out.end(), type, type + 4);
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(data.size() >> (8 * i)));
        out.insert(out.end(), data.begin(), data.end());
    };
    bytes header{0x02, 0, 0, 0};  // animated
    // The format stores each side less one in 24 bits: 128 is written as 7F 00 00. A side of 0
    // would wrap to the largest value, so sides start at 1.
    put24(header, std::uint32_t(width - 1));
    put24(header, std::uint32_t(height - 1));
    bytes body{'W', 'E', 'B', 'P'};
    put_chunk(body, "VP8X", header);
    put_chunk(body, "ANIM", bytes(6, 0));
    const bytes frame(16, 0);  // at (0, 0), 1 x 1, no time, kept and blended
    for (int k = 0; k < frames; ++k) put_chunk(body, "ANMF", frame);
    bytes file{'R', 'I', 'F', 'F'};
    // The RIFF size counts the WEBP tag and the chunks but not its own 8 bytes: with one frame, 4
    // + 18 + 14 + 24 = 60 in a file of 68.
    for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(body.size() >> (8 * i)));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

}  // namespace pack_test
