// What the command line asks plovent-pack to do.
#pragma once
#include "grey_conversion.h"
#include "image_decoding.h"

#include <string>
#include <vector>

namespace pack {

enum class action { pack_images, write_demo, unpack, describe, show_help, show_version };

struct command {
    action what = action::pack_images;
    std::vector<std::string> images;  // pack_images: the inputs, in order
    std::string output;               // pack_images, write_demo: the picture file to write
    std::string picture;              // unpack, describe: the picture file to read
    std::string directory;            // unpack: where the PNGs go
    dither_method dither = dither_method::none;
    pixel_shape pixels = pixel_shape::tall;
    frame_choice frames;  // pack_images: the frames of one animation, and the fill
};

// Parses argv[1..]; a usage error is a failure with status 2.
command parse_command_line(const std::vector<std::string>& args);

extern const char usage_text[];

}  // namespace pack
