// What `--info` says about a picture file: its size, how many of its frames
// differ, whether it holds indices above 63, and whether it looks like an
// image file instead (a raw picture file has no signature of its own).
#pragma once
#include <string>

namespace pack {

// The description, one fact a line, for standard output (the path as it is).
struct picture_description {
    std::string text;
    bool whole = false;  // at least the twelve frames plovent reads
};

picture_description describe_picture_file(const std::string& path);

}  // namespace pack
