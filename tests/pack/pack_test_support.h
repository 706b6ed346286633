// Running plovent-pack and making its input images, for the tests.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace pack_test {

using plovent_test::temp_folder;

struct run_result {
    int status = -1;  // exit status, or -1 if the tool did not exit normally
    std::string out, err;
};

// Runs the built tool with these arguments (no input; output and errors
// each to a pipe).
run_result run_pack(const std::vector<std::string>& args);

using bytes = std::vector<std::uint8_t>;
bytes read_file(const std::string& path);
void write_file(const std::string& path, const bytes& data);

// One colour per pixel, from a function of (x, y).
using rgb = std::array<std::uint8_t, 3>;
void write_rgb_png(const std::string& path, int width, int height, const std::function<rgb(int, int)>& colour);
void write_grey_png(const std::string& path, int width, int height, const std::function<std::uint8_t(int, int)>& grey);

// The 8-bit grey that shows grey index i.
std::uint8_t grey_of_index(int index);

// Decodes a PNG to one grey byte a pixel; fails the test on a bad file.
bytes read_grey_png(const std::string& path, int& width, int& height);

// An animated GIF of `frames` frames of width x height, each pixel's grey
// from grey(frame, x, y), written with giflib.
void write_animated_gif(const std::string& path, int frames, int width, int height,
                        const std::function<std::uint8_t(int, int, int)>& grey);

}  // namespace pack_test
