// --info says what a picture file holds: its size, how many of its frames
// differ, any indices above 63, and whether it is really an image file.
#include "pack_test_support.h"

#include <gtest/gtest.h>

using namespace pack_test;

namespace {

// Runs the pack tool with --info on one path at a time and checks its exit status, standard error
// and standard output. A table pairs each input with its expected report; one loop builds the
// input in a temporary folder, runs the tool and compares. Two more tests cover a real PNG and a
// path where no file exists.
constexpr std::size_t frame_size = 128 * 120, picture_size = 12 * frame_size;

// Twelve frames, frame k all of index value(k).
bytes frames_of(int (*value)(int))
{
    bytes picture;
    for (int k = 0; k < 12; ++k) picture.insert(picture.end(), frame_size, std::uint8_t(value(k)));
    return picture;
}

struct info_case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture: what they need has to
    // come through dir.
    std::string (*make)(const temp_folder& dir);  // returns the file to describe
    int status;
    std::string lines;  // standard output after "PATH: "
};

std::string written(const temp_folder& dir, const bytes& data)
{
    write_file(dir.file("in.pic"), data);
    return dir.file("in.pic");
}

const info_case cases[] = {
    {"twelve different frames", [](const temp_folder& d) { return written(d, frames_of([](int k) { return k; })); }, 0,
     "184320 bytes, a picture file (twelve frames of 128 x 120)\n"
     "different frames: 12 of 12\n"
     "indices above 63: none\n"
     "image signature: none (PNG, GIF, JPEG, WebP and BMP looked for)\n"},
    {"a still picture, with colours and extra bytes",
     [](const temp_folder& d) {
         // All frames start alike, so only the bytes changed below tell them apart: frame 3, frame
         // 9 and the ten untouched ones make 3 different frames.
         bytes p = frames_of([](int) { return 7; });
         p[3 * frame_size + 1] = 64;
         p[3 * frame_size + 2] = 200;
         p[9 * frame_size] = 66;
         // These ten bytes are above 63 too, but lie past the twelve frames: the size becomes
         // 184330 while the count stays at 3 pixels.
         p.resize(p.size() + 10, 255);
         return written(d, p);
     },
     0,
     "184330 bytes; plovent reads the first 184320 bytes: twelve frames of 128 x 120, and ignores the rest\n"
     "different frames: 3 of 12\n"
     "indices above 63: 3 pixels in frames 3 and 9 (not grey: 64 to 66 show red, green and blue)\n"
     "image signature: none (PNG, GIF, JPEG, WebP and BMP looked for)\n"},
    {"empty", [](const temp_folder& d) { return written(d, {}); }, 2,
     "0 bytes, too short for a picture file (184320 bytes: twelve frames of 128 x 120)\n"
     "whole frames: none\n"
     "indices above 63: none\n"
     "image signature: none (PNG, GIF, JPEG, WebP and BMP looked for)\n"},
    {"a device with no end", [](const temp_folder&) { return std::string("/dev/zero"); }, 0,
     "more than 184320 bytes (not a regular file; plovent reads the first 184320 bytes: twelve frames of 128 x 120)\n"
     "different frames: 1 of 12\n"
     "indices above 63: none\n"
     "image signature: none (PNG, GIF, JPEG, WebP and BMP looked for)\n"},
    {"a file in /proc that says it holds nothing", [](const temp_folder&) { return std::string("/proc/kallsyms"); }, 0,
     "more than 184320 bytes (the system gives no true size for it; plovent reads the first 184320 bytes: twelve "
     "frames of 128 x 120)\n"},
};

TEST(PictureInfo, DescribesEachFile)
{
    for (const info_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        const std::string path = c.make(dir);
        const run_result r = run_pack({"--info", path});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, "");
        // Only the start is compared, the 2 being for ": ". A case may therefore stop early, as
        // the /proc one does after its first line, but output shorter than expected still fails.
        EXPECT_EQ(r.out.substr(0, path.size() + 2 + c.lines.size()), path + ": " + c.lines);
    }
}

TEST(PictureInfo, SaysAnImageFileIsNotAPictureFile)
{
    temp_folder dir;
    write_grey_png(dir.file("photo.png"), 300, 300, [](int x, int y) { return std::uint8_t(x * y); });
    const bytes png = read_file(dir.file("photo.png"));
    const run_result r = run_pack({"--info", dir.file("photo.png")});
    // The size of the compressed file decides, not its 90000 pixels, so the expected status is
    // worked out from the bytes on disk.
    EXPECT_EQ(r.status, png.size() >= picture_size ? 0 : 2);
    EXPECT_NE(r.out.find("image signature: PNG; this looks like an image file"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("plovent-pack IMAGE... -o OUT"), std::string::npos) << r.out;
}

TEST(PictureInfo, AMissingFileIsAnError)
{
    temp_folder dir;
    const run_result r = run_pack({"--info", dir.file("gone.pic")});
    // A file that is too short also gives 2; the empty standard output and the message tell this
    // failure apart.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("gone.pic: cannot open: No such file or directory"), std::string::npos) << r.err;
}

}  // namespace
