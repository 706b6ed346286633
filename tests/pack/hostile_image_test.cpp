// Image files made to hurt: each gives the right picture or one clear line
// and status 2, in little memory, and leaves no output behind.
#include "pack_test_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

using namespace pack_test;

namespace {

void put_be32(bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_png_chunk(bytes& out, const char* type, const bytes& data)
{
    put_be32(out, std::uint32_t(data.size()));
    bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A well-formed PNG header declaring width x height 8-bit grey, then a
// little image data and the end.
bytes png_declaring(std::uint32_t width, std::uint32_t height)
{
    bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bytes header;
    put_be32(header, width);
    put_be32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    put_png_chunk(png, "IHDR", header);
    bytes row(1 + std::min<std::size_t>(width, 1000), 0), packed(compressBound(uLong(row.size())));
    uLongf size = uLongf(packed.size());
    compress(packed.data(), &size, row.data(), uLong(row.size()));
    packed.resize(size);
    put_png_chunk(png, "IDAT", packed);
    put_png_chunk(png, "IEND", {});
    return png;
}

// A 1 x 1 PNG whose next chunk, of this type, claims 2^31 - 1 bytes and
// holds a few.
bytes png_with_claiming_chunk(const char* type)
{
    bytes png = png_declaring(1, 1);
    png.resize(8 + 25);  // the signature and the header
    put_be32(png, 0x7FFFFFFF);
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), {'k', 'e', 'y', 0, 'v'});
    return png;
}

// A 64 x 60 PNG whose image data goes on, after the image, to inflate to a
// gigabyte of zeros. A full flush makes each megabyte's compressed form the
// same, so it is made once and repeated.
bytes png_with_a_gigabyte_after_its_image()
{
    const bytes rows(61 * 60, 0);
    const bytes zeros(1 << 20, 0);
    bytes compressed(compressBound(uLong(zeros.size())) + 64), data;
    z_stream z{};
    deflateInit(&z, 9);
    const auto squeeze = [&](const bytes& in, int flush) {
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = uInt(in.size());
        z.next_out = compressed.data();
        z.avail_out = uInt(compressed.size());
        deflate(&z, flush);
        return bytes(compressed.data(), z.next_out);
    };
    data = squeeze(rows, Z_FULL_FLUSH);
    const bytes megabyte = squeeze(zeros, Z_FULL_FLUSH);
    const bytes end = squeeze({}, Z_FINISH);
    deflateEnd(&z);
    uLong checksum = adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()));
    const uLong megabyte_checksum = adler32(adler32(0, nullptr, 0), zeros.data(), uInt(zeros.size()));
    for (int k = 0; k < 1024; ++k) {
        data.insert(data.end(), megabyte.begin(), megabyte.end());
        checksum = adler32_combine(checksum, megabyte_checksum, z_off_t(zeros.size()));
    }
    // The stream's end, with the checksum of all it holds.
    data.insert(data.end(), end.begin(), end.end() - 4);
    put_be32(data, std::uint32_t(checksum));
    bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bytes header;
    put_be32(header, 64);
    put_be32(header, 60);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    put_png_chunk(png, "IHDR", header);
    put_png_chunk(png, "IDAT", data);
    put_png_chunk(png, "IEND", {});
    return png;
}

// A whole 64 x 60 grey PNG made animated: its still image its first frame,
// or none of its frames.
enum class apng { image_first, image_apart };
bytes animated_png(const temp_folder& dir, apng animation)
{
    write_grey_png(dir.file("still.png"), 64, 60, [](int x, int y) { return std::uint8_t(x + y); });
    const bytes still = read_file(dir.file("still.png"));
    std::filesystem::remove(dir.file("still.png"));
    constexpr std::size_t after_header = 8 + 25;  // the signature and IHDR
    bytes png(still.begin(), still.begin() + after_header);
    put_png_chunk(png, "acTL", {0, 0, 0, 2, 0, 0, 0, 0});
    if (animation == apng::image_first) {
        bytes control{0, 0, 0, 0};  // frame 0: the whole image at (0, 0), 1/10 s
        put_be32(control, 64);
        put_be32(control, 60);
        control.insert(control.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0});
        put_png_chunk(png, "fcTL", control);
    }
    png.insert(png.end(), still.begin() + after_header, still.end());
    return png;
}

void put_le16(bytes& out, int v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }

// A GIF of one frame, the logical screen and the frame of these sizes; the
// frame's pixels are all index 0 of a two-colour table (given or not).
bytes gif_of(int screen_width, int screen_height, int width, int height, bool colour_table, int code_size = 2)
{
    bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    put_le16(gif, screen_width);
    put_le16(gif, screen_height);
    gif.insert(gif.end(), {std::uint8_t(colour_table ? 0x80 : 0), 0, 0});
    if (colour_table) gif.insert(gif.end(), {0, 0, 0, 255, 255, 255});
    gif.push_back(',');
    put_le16(gif, 0);
    put_le16(gif, 0);
    put_le16(gif, width);
    put_le16(gif, height);
    gif.push_back(0);
    gif.insert(gif.end(), {std::uint8_t(code_size), 2, 0x44, 0x01, 0, ';'});  // LZW: clear, 0, end
    return gif;
}

bytes jpeg_with(const temp_folder& dir, const std::function<void(bytes&)>& damage)
{
    write_jpeg(dir.file("whole.jpg"), 64, 60, jpeg_kind::colour, [](int x, int y) {
        return rgb{std::uint8_t(x * 4), std::uint8_t(y * 4), 99};
    });
    bytes jpeg = read_file(dir.file("whole.jpg"));
    damage(jpeg);
    return jpeg;
}

// The first Huffman table (after FF C4, its length and its class byte) is
// made to claim 16 x 255 codes: far more than the 256 symbols there can be.
void oversize_huffman_table(bytes& jpeg)
{
    for (std::size_t i = 0; i + 21 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
            std::fill_n(jpeg.begin() + std::ptrdiff_t(i + 5), 16, 0xFF);
            return;
        }
    ADD_FAILURE() << "no Huffman table";
}

struct hostile_case {
    const char* name;
    std::string (*make)(const temp_folder& dir);  // writes the image, returns its path
    int status;
    const char* message;  // a part of the line on standard error; "" when none is expected
};

std::string written(const temp_folder& dir, const char* name, const bytes& data)
{
    write_file(dir.file(name), data);
    return dir.file(name);
}

const hostile_case cases[] = {
    {"animated GIF whose frames restore the previous picture",
     [](const temp_folder& d) {
         std::vector<gif_frame> frames;
         for (int k = 0; k < 12; ++k)
             frames.push_back({0, 0, 64, 60, DISPOSE_PREVIOUS, -1, [k](int, int) { return std::uint8_t(40 * k); }});
         write_gif(d.file("previous.gif"), 64, 60, frames);
         return d.file("previous.gif");
     },
     0, ""},
    {"GIF of zero width", [](const temp_folder& d) { return written(d, "thin.gif", gif_of(0, 60, 0, 60, true)); }, 2,
     "thin.gif: image of 0 x 60 pixels has none"},
    {"GIF of zero height", [](const temp_folder& d) { return written(d, "flat.gif", gif_of(64, 0, 64, 0, true)); }, 2,
     "flat.gif: image of 64 x 0 pixels has none"},
    {"GIF whose frame has no colour table",
     [](const temp_folder& d) { return written(d, "colourless.gif", gif_of(4, 4, 4, 4, false)); }, 2,
     "colourless.gif: cannot decode GIF image: a frame has no colour table"},
    {"GIF declaring the largest screen",
     [](const temp_folder& d) { return written(d, "wide.gif", gif_of(65535, 65535, 1, 1, true)); }, 2,
     "wide.gif: image of 65535 x 65535 pixels is larger than plovent-pack reads"},
    {"PNG declaring 20000 x 20000 pixels",
     [](const temp_folder& d) { return written(d, "vast.png", png_declaring(20000, 20000)); }, 2,
     "vast.png: image of 20000 x 20000 pixels is larger than plovent-pack reads (16384 pixels a side, 40 million in "
     "all)"},
    {"PNG of 16384 x 16384 pixels, each side within the limit",
     [](const temp_folder& d) { return written(d, "square.png", png_declaring(16384, 16384)); }, 2,
     "square.png: image of 16384 x 16384 pixels is larger than plovent-pack reads"},
    {"PNG of zero width", [](const temp_folder& d) { return written(d, "none.png", png_declaring(0, 60)); }, 2,
     "none.png: cannot decode PNG image"},
    {"PNG whose header is damaged",
     [](const temp_folder& d) {
         bytes png = png_declaring(64, 60);
         png[20] ^= 1;  // a bit of the height: the checksum no longer matches
         return written(d, "damaged.png", png);
     },
     2, "damaged.png: cannot decode PNG image"},
    {"PNG whose tEXt chunk claims 2 GB",
     [](const temp_folder& d) { return written(d, "text.png", png_with_claiming_chunk("tEXt")); }, 2,
     "text.png: cannot decode PNG image: the file ends before the image does"},
    {"PNG whose sPLT chunk claims 2 GB",
     [](const temp_folder& d) { return written(d, "palette.png", png_with_claiming_chunk("sPLT")); }, 2,
     "palette.png: cannot decode PNG image: the file ends before the image does"},
    {"PNG whose image data inflates to a gigabyte after the image",
     [](const temp_folder& d) { return written(d, "long.png", png_with_a_gigabyte_after_its_image()); }, 0, ""},
    {"GIF of a 1 x 1 screen with a 65535 x 65535 frame",
     [](const temp_folder& d) { return written(d, "frame.gif", gif_of(1, 1, 65535, 65535, true)); }, 2,
     "frame.gif: image of 65535 x 65535 pixels is larger than plovent-pack reads"},
    {"GIF whose LZW code size is 12",
     [](const temp_folder& d) { return written(d, "code.gif", gif_of(4, 4, 4, 4, true, 12)); }, 2,
     "code.gif: cannot decode GIF image: a frame's LZW code size is 12 bits, more than 8"},
    {"GIF cut in the middle of its frame",
     [](const temp_folder& d) {
         bytes gif = gif_of(4, 4, 4, 4, true);
         gif.resize(gif.size() - 4);
         return written(d, "short.gif", gif);
     },
     2, "short.gif: cannot decode GIF image: the file ends in the middle of a frame"},
    {"JPEG whose scan data is overwritten in the middle",
     [](const temp_folder& d) {
         return written(d, "scribbled.jpg", jpeg_with(d, [](bytes& j) {
                            std::fill_n(j.begin() + std::ptrdiff_t(j.size() / 2), 40, 0xFF);
                        }));
     },
     2, "scribbled.jpg: cannot decode JPEG image: Corrupt JPEG data: premature end of data segment"},
    {"JPEG cut short that still ends with its end marker",
     [](const temp_folder& d) {
         return written(d, "ended.jpg", jpeg_with(d, [](bytes& j) {
                            j.resize(j.size() * 2 / 3);
                            j.insert(j.end(), {0xFF, 0xD9});
                        }));
     },
     2, "ended.jpg: cannot decode JPEG image: Corrupt JPEG data: premature end of data segment"},
    {"JPEG with an oversized Huffman table",
     [](const temp_folder& d) { return written(d, "huffman.jpg", jpeg_with(d, oversize_huffman_table)); }, 2,
     "huffman.jpg: cannot decode JPEG image: Bogus Huffman table definition"},
    {"JPEG cut short",
     [](const temp_folder& d) {
         return written(d, "cut.jpg", jpeg_with(d, [](bytes& j) { j.resize(j.size() * 2 / 3); }));
     },
     2, "cut.jpg: cannot decode JPEG image: Premature end of JPEG file"},
    {"/dev/zero as an image", [](const temp_folder&) { return std::string("/dev/zero"); }, 2,
     "/dev/zero: not a PNG, GIF, JPEG or WebP image"},
    {"2 GB file with a PNG signature",
     [](const temp_folder& d) {
         const std::string path = written(d, "huge.png", png_declaring(64, 60));
         EXPECT_EQ(::truncate(path.c_str(), 2LL << 30), 0);
         return path;
     },
     2, "huge.png: image file larger than plovent-pack reads (256 MiB)"},
    {"WebP declaring the largest canvas",
     [](const temp_folder& d) { return written(d, "wide.webp", webp_declaring(16384, 16384, 12)); }, 2,
     "wide.webp: image of 16384 x 16384 pixels is larger than plovent-pack reads"},
    {"animated WebP of 100001 frames",
     [](const temp_folder& d) { return written(d, "many.webp", webp_declaring(16, 16, 100'001)); }, 2,
     "many.webp: animated WebP of 100001 frames, more than plovent-pack reads (100000)"},
    {"animated WebP of frames with no image data",
     [](const temp_folder& d) { return written(d, "empty.webp", webp_declaring(16, 16, 12)); }, 2,
     "empty.webp: cannot decode WebP image"},
    {"animated WebP cut short",
     [](const temp_folder& d) {
         // Two small frames, so that encoding them leaves the test's own
         // resident size small: the tool's run, started from the test,
         // counts those pages as its own at first.
         const auto noise = [](int x, int y) { return rgba{std::uint8_t(x * 40), std::uint8_t(y * 30), 99, 255}; };
         write_webp(d.file("whole.webp"), 8, 8, {{0, 0, 8, 8, true, false, noise}, {0, 0, 8, 8, true, false, noise}});
         bytes webp = read_file(d.file("whole.webp"));
         webp.resize(webp.size() * 2 / 3);
         std::filesystem::remove(d.file("whole.webp"));
         return written(d, "cut.webp", webp);
     },
     2, "cut.webp: cannot decode WebP image"},
    {"animated PNG whose still image is none of its frames",
     [](const temp_folder& d) { return written(d, "hidden.png", animated_png(d, apng::image_apart)); }, 2,
     "hidden.png: an animated PNG whose still image is not one of its frames"},
    {"BMP image",
     [](const temp_folder& d) {
         return written(d, "old.bmp", {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0});
     },
     2, "old.bmp: a BMP image; plovent-pack reads PNG, GIF, JPEG and WebP images"},
};

TEST(HostileImage, EachGivesItsStatusAndMessageInLittleMemory)
{
    for (const hostile_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        const std::string image = c.make(dir);
        // One animated GIF, or twelve copies of one still image.
        std::vector<std::string> args(c.status == 0 && image.ends_with(".gif") ? 1 : 12, image);
        args.insert(args.end(), {"-o", dir.file("out.pic")});
        const std::vector<std::string> before = dir.names();
        const auto start = std::chrono::steady_clock::now();
        const run_result r = run_pack(args);
        // A file made to cost time is refused, or read, as fast as any.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(dir.names(), before);
        } else {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(read_file(dir.file("out.pic")).size(), 184320u);
        }
        EXPECT_LT(r.peak_kib, memory_ceiling_kib) << "peak resident size";
    }
}

// An animated PNG is read only as far as its still image: alone, where an
// animation is expected, it is refused; among other images its first frame
// is taken, when that is the still image.
TEST(HostileImage, AnAnimatedPngGivesOnlyItsFirstFrame)
{
    temp_folder dir;
    const std::string path = written(dir, "moving.png", animated_png(dir, apng::image_first));
    const run_result alone = run_pack({path, "-o", dir.file("out.pic"), "--fill", "repeat"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.err, "plovent-pack: " + path +
                             ": an animated PNG, whose frames plovent-pack does not read; make it an animated GIF or "
                             "WebP, or give twelve images\n");
    std::vector<std::string> args(12, path);
    args.insert(args.end(), {"-o", dir.file("out.pic")});
    const run_result among = run_pack(args);
    EXPECT_EQ(among.status, 0) << among.err;
    EXPECT_EQ(read_file(dir.file("out.pic")).size(), 184320u);
}

}  // namespace
