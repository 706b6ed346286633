// What the command line asks plovent-pack to do.
#pragma once
#include "grey_conversion.h"

#include <string>
#include <vector>

namespace pack {

enum class action { pack_images, write_demo, unpack, show_help, show_version };

struct command {
    action what = action::pack_images;
    std::vector<std::string> images;  // pack_images: the inputs, in order
    std::string output;               // pack_images, write_demo: the picture file to write
    std::string picture;              // unpack: the picture file to read
    std::string directory;            // unpack: where the PNGs go
    dither_method dither = dither_method::none;
};

// Parses argv[1..]; a usage error is a failure with status 2.
command parse_command_line(const std::vector<std::string>& args);

extern const char usage_text[];

}  // namespace pack
