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

// The most a run may take on any input, hostile or not (in KiB, as
// run_result::peak_kib); the fuzz targets run under the same ceiling.
inline constexpr long memory_ceiling_kib = PLOVENT_MEMORY_CEILING_MB * 1024L;

struct run_result {
    int status = -1;  // exit status, or -1 if the tool did not exit normally
    std::string out, err;
    long peak_kib = 0;  // the largest resident size the run reached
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

// A JPEG of width x height, each pixel's colour from colour(x, y), stored
// as the given colour space (CMYK inverted, as Adobe writes it), with
// `app1` (if any) as its APP1 segment.
enum class jpeg_kind { colour, progressive, grey, cmyk };
void write_jpeg(const std::string& path, int width, int height, jpeg_kind kind,
                const std::function<rgb(int, int)>& colour, const bytes& app1 = {});

// Exif data, for an APP1 segment, whose first IFD holds one Orientation
// tag of this value, in the byte order of Intel ("II") or Motorola ("MM").
bytes exif_with_orientation(int orientation, bool big_endian = false);

// One frame of a GIF written by write_gif: its rectangle on the logical
// screen, its disposal (giflib's DISPOSE_* value), its transparent index
// (-1 for none) and each pixel's index, from index(x, y) inside the frame.
struct gif_frame {
    int left, top, width, height;
    int disposal;
    int transparent;
    std::function<std::uint8_t(int, int)> index;
    bool interlaced = false;
};
// The colour write_gif's global table gives each index.
rgb gif_colour(int index);
void write_gif(const std::string& path, int width, int height, const std::vector<gif_frame>& frames);

// An animated GIF of `frames` frames of width x height, each pixel's grey
// from grey(frame, x, y), written with giflib.
void write_animated_gif(const std::string& path, int frames, int width, int height,
                        const std::function<std::uint8_t(int, int, int)>& grey);

// One frame of an animated WebP written by write_webp: its rectangle on the
// canvas (left and top even, as the format stores them halved), whether it
// is blended over the canvas by its alpha or replaces what it covers,
// whether its rectangle is cleared to transparent once shown, and each
// pixel's colour and alpha from pixel(x, y) inside the frame.
using rgba = std::array<std::uint8_t, 4>;
struct webp_frame {
    int left, top, width, height;
    bool blend;
    bool dispose_to_background;
    std::function<rgba(int, int)> pixel;
};
// A lossless animated WebP of a width x height canvas, put together with
// libwebp's mux library.
void write_webp(const std::string& path, int width, int height, const std::vector<webp_frame>& frames);

// The headers of an animated WebP alone: a canvas of width x height and
// `frames` frames of 1 x 1 with no image data, as a file made to be refused
// before it is decoded would have.
bytes webp_declaring(int width, int height, int frames);

}  // namespace pack_test
