// Every bad input or unwritable output gives one line on standard error, a
// non-zero status, and leaves no output file (not even a partial one) behind.
#include "pack_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace pack_test;

namespace {

struct bad_case {
    const char* name;
    // Makes the inputs in dir and returns the arguments.
    std::vector<std::string> (*arguments)(const temp_dir& dir);
    int status;
    const char* message;  // a part of the line on standard error
};

std::vector<std::string> images_then(const temp_dir& dir, int count, std::vector<std::string> rest) {
    write_grey_png(dir / "in.png", 16, 15, [](int x, int y) { return std::uint8_t(x * 16 + y); });
    std::vector<std::string> args(std::size_t(count), dir / "in.png");
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

std::vector<std::string> twelve_with(const temp_dir& dir, const std::string& odd_one) {
    std::vector<std::string> args = images_then(dir, 12, {"-o", dir / "out.pic"});
    args[5] = odd_one;
    return args;
}

const bad_case cases[] = {
    {"missing image", [](const temp_dir& d) { return twelve_with(d, d / "missing.png"); }, 2,
     "missing.png: cannot open: No such file or directory"},
    {"directory as image",
     [](const temp_dir& d) {
         std::filesystem::create_directory(d / "folder.png");
         return twelve_with(d, d / "folder.png");
     },
     2, "folder.png: cannot read: Is a directory"},
    {"text file as image",
     [](const temp_dir& d) {
         write_file(d / "notes.png", {'h', 'e', 'l', 'l', 'o', '\n'});
         return twelve_with(d, d / "notes.png");
     },
     2, "notes.png: not a PNG, GIF or JPEG image"},
    {"truncated PNG",
     [](const temp_dir& d) {
         write_grey_png(d / "whole.png", 64, 60, [](int x, int y) { return std::uint8_t(x ^ y); });
         bytes png = read_file(d / "whole.png");
         png.resize(png.size() / 2);
         write_file(d / "cut.png", png);
         return twelve_with(d, d / "cut.png");
     },
     2, "cut.png: cannot decode PNG image"},
    {"eleven images", [](const temp_dir& d) { return images_then(d, 11, {"-o", d / "out.pic"}); }, 2,
     "got 11 images"},
    {"thirteen images", [](const temp_dir& d) { return images_then(d, 13, {"-o", d / "out.pic"}); }, 2,
     "got 13 images"},
    {"one still image", [](const temp_dir& d) { return images_then(d, 1, {"-o", d / "out.pic"}); }, 2,
     "got one still image"},
    {"no output named", [](const temp_dir& d) { return images_then(d, 12, {}); }, 2, "no output file given"},
    {"unknown dither", [](const temp_dir& d) { return images_then(d, 12, {"-o", d / "out.pic", "--dither", "x"}); },
     2, "unknown dither method 'x'"},
    {"output in a missing directory",
     [](const temp_dir& d) { return images_then(d, 12, {"-o", d / "nowhere/out.pic"}); }, 1,
     "nowhere/out.pic: cannot write: No such file or directory"},
    {"output is a directory",
     [](const temp_dir& d) {
         std::filesystem::create_directory(d / "out.pic");
         return images_then(d, 12, {"-o", d / "out.pic"});
     },
     1, "out.pic: cannot write: Is a directory"},
    {"demo into a missing directory", [](const temp_dir& d) { return std::vector<std::string>{"--demo", d / "no/out.pic"}; },
     1, "cannot write: No such file or directory"},
    {"unpack of a short file",
     [](const temp_dir& d) {
         write_file(d / "short.pic", bytes(184319, 1));
         return std::vector<std::string>{"--unpack", d / "short.pic", d / "out.pic"};
     },
     2, "short.pic: 184319 bytes, a picture file has at least 184320"},
    {"unpack of a missing file",
     [](const temp_dir& d) { return std::vector<std::string>{"--unpack", d / "gone.pic", d / "out.pic"}; }, 2,
     "gone.pic: cannot open: No such file or directory"},
};

TEST(bad_input, each_is_reported_and_leaves_no_output) {
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        const std::vector<std::string> args = c.arguments(dir);
        const std::vector<std::string> before = dir.entries();
        const run_result r = run_pack(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("plovent-pack: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        // Nothing new: no output, no temporary file, no PNG directory.
        EXPECT_EQ(dir.entries(), before);
    }
}

TEST(bad_input, leaves_an_existing_output_as_it_was) {
    temp_dir dir;
    write_file(dir / "out.pic", {'o', 'l', 'd'});
    std::vector<std::string> args = images_then(dir, 12, {"-o", dir / "out.pic"});
    args[11] = dir / "missing.png";
    const run_result r = run_pack(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file(dir / "out.pic"), (bytes{'o', 'l', 'd'}));
}

TEST(bad_input, a_written_file_replaces_the_old_one_with_an_ordinary_mode) {
    temp_dir dir;
    write_file(dir / "out.pic", {'o', 'l', 'd'});
    const mode_t old_mask = ::umask(022);
    const run_result r = run_pack(images_then(dir, 12, {"-o", dir / "out.pic"}));
    ::umask(old_mask);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "out.pic").size(), 184320u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.png", "out.pic"}));
    // Readable by others, as a file made with the usual umask is (never the
    // private mode of a temporary file).
    const auto perms = std::filesystem::status(dir / "out.pic").permissions();
    EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

}  // namespace
