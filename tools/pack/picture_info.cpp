#include "picture_info.h"

#include "file_io.h"
#include "image_input.h"

#include "native/image_signature.h"
#include "picture.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace pack {

namespace {

std::string count_of(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string list_of(const std::vector<int>& items)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += i + 1 == items.size() ? " and " : ", ";
        out += std::to_string(items[i]);
    }
    return out;
}

std::string size_line(const std::string& name, std::uint64_t size, bool size_known, bool regular)
{
    const std::string needed = std::to_string(picture_bytes) + " bytes: twelve frames of 128 x 120";
    if (!size_known)
        return name + ": more than " + std::to_string(picture_bytes) + " bytes (" +
               (regular ? "the system gives no true size for it" : "not a regular file") +
               "; plovent reads the first " + needed + ")\n";
    const std::string held = name + ": " + count_of(size, "byte", "bytes");
    if (size < picture_bytes) return held + ", too short for a picture file (" + needed + ")\n";
    if (size == picture_bytes) return held + ", a picture file (twelve frames of 128 x 120)\n";
    return held + "; plovent reads the first " + needed + ", and ignores the rest\n";
}

std::string frames_line(const bytes& data, int frames)
{
    if (frames == 0) return "whole frames: none\n";
    std::set<std::string_view> different;
    for (int k = 0; k < frames; ++k)
        different.insert(
            std::string_view(reinterpret_cast<const char*>(data.data()) + std::size_t(k) * frame_bytes, frame_bytes));
    std::string line = "different frames: " + std::to_string(different.size()) + " of " + std::to_string(frames);
    if (frames < frame_count) line += " (only " + count_of(std::size_t(frames), "whole frame", "whole frames") + ")";
    return line + "\n";
}

std::string indices_line(const bytes& data, int frames)
{
    std::size_t pixels = 0;
    std::vector<int> in_frames;
    for (int k = 0; k < frames; ++k) {
        const auto start = data.begin() + std::ptrdiff_t(std::size_t(k) * frame_bytes);
        const auto above = std::size_t(
            std::count_if(start, start + std::ptrdiff_t(frame_bytes), [](std::uint8_t v) { return v >= grey_levels; }));
        if (above) in_frames.push_back(k);
        pixels += above;
    }
    if (pixels == 0) return "indices above 63: none\n";
    return "indices above 63: " + count_of(pixels, "pixel", "pixels") + " in " +
           (in_frames.size() == 1 ? "frame " : "frames ") + list_of(in_frames) +
           " (not grey: 64 to 66 show red, green and blue)\n";
}

std::string format_line(const bytes& data)
{
    const std::string_view format = native::image_format_of(data);
    if (format.empty()) return "image signature: none (PNG, GIF, JPEG, WebP and BMP looked for)\n";
    return "image signature: " + std::string(format) +
           "; this looks like an image file, which plovent would play as raw bytes: make a picture file from it "
           "with plovent-pack IMAGE... -o OUT\n";
}

}  // namespace

picture_description describe_picture_file(const std::string& path)
{
    input_file in(path);
    bytes data;
    in.read_more(data, picture_bytes);
    // What was read is the truth: a file in /proc says it holds 0 bytes and
    // gives many, and a file cut short while being read holds less than it
    // said. Past the frames, a regular file's own size is taken when it
    // agrees; otherwise only the first byte past them is read, since a
    // device or a pipe may have no end.
    std::uint64_t size = data.size();
    bool size_known = true;
    if (data.size() == picture_bytes) {
        bytes more;
        if (in.is_regular() && in.regular_size() >= picture_bytes) size = in.regular_size();
        else size_known = in.read_more(more, 1) == 0;
    }
    const int frames = int(std::min<std::size_t>(data.size() / frame_bytes, frame_count));
    picture_description d;
    d.whole = data.size() >= picture_bytes;
    d.text = size_line(path, size, size_known, in.is_regular()) + frames_line(data, frames) +
             indices_line(data, frames) + format_line(data);
    return d;
}

}  // namespace pack
