#include "image_decoding.h"

#include "failure.h"
#include "gif_reading.h"
#include "jpeg_reading.h"
#include "picture.h"
#include "png_reading.h"

namespace pack {

namespace {

long long last_chosen(const frame_choice& choice) { return choice.start + (frame_count - 1) * choice.step; }

std::string frames_word(long long n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

std::string which_were_taken(const frame_choice& choice)
{
    if (choice.step == 1)
        return "took frames " + std::to_string(choice.start) + " to " + std::to_string(last_chosen(choice));
    std::string list = "took frames ";
    for (int k = 0; k < frame_count; ++k) {
        list += std::to_string(choice.start + k * choice.step);
        list += k == frame_count - 2 ? " and " : k == frame_count - 1 ? "" : ", ";
    }
    return list;
}

}  // namespace

rgba_image decode_still(const std::string& name, const image_data& image, const image_limits& limits)
{
    switch (image.format) {
    case image_format::png: return read_png(name, image.data, limits);
    case image_format::jpeg: return read_jpeg(name, image.data, limits);
    case image_format::gif: {
        rgba_image first;
        compose_gif_frames(name, image.data, limits, 0, [&](int, const rgba_image& frame) { first = frame; });
        if (first.pixels.empty()) throw failure(status_bad_input, name + ": GIF image holds no frame");
        return first;
    }
    case image_format::bmp:
    case image_format::unknown: break;
    }
    throw failure(status_bad_input, name + ": not a PNG, GIF or JPEG image");
}

int decode_chosen_frames(const std::string& name, const image_data& image, const frame_choice& choice,
                         const image_limits& limits, const std::function<void(const rgba_image&)>& take)
{
    const long long last = last_chosen(choice);
    const int frames = compose_gif_frames(name, image.data, limits, int(last), [&](int k, const rgba_image& frame) {
        if (k >= choice.start && (k - choice.start) % choice.step == 0) take(frame);
    });
    if (frames <= last) {
        if (choice.start == 0 && choice.step == 1)
            throw failure(status_bad_input,
                          name + ": animated GIF has " + frames_word(frames) + ", at least twelve are needed");
        throw failure(status_bad_input, name + ": animated GIF has " + frames_word(frames) + "; twelve from frame " +
                                            std::to_string(choice.start) + " in steps of " +
                                            std::to_string(choice.step) + " need " + frames_word(last + 1));
    }
    return frames;
}

std::string read_twelve_frames(const std::vector<std::string>& paths, const frame_choice& choice,
                               const image_limits& limits, const std::function<void(const rgba_image&)>& take)
{
    if (paths.size() == 1) {
        const image_data image = read_image_file(paths.front(), limits);
        if (image.format != image_format::gif)
            throw failure(status_bad_input,
                          "need twelve images, or one animated GIF of at least twelve frames; "
                          "got one still image: " +
                              paths.front());
        const int frames = decode_chosen_frames(paths.front(), image, choice, limits, take);
        if (frames > frame_count) return paths.front() + ": " + frames_word(frames) + "; " + which_were_taken(choice);
        return "";
    }
    if (paths.size() != std::size_t(frame_count))
        throw failure(status_bad_input, "need twelve images, or one animated GIF of at least twelve frames; got " +
                                            std::to_string(paths.size()) + " images");
    if (choice.start != 0 || choice.step != 1)
        throw failure(status_bad_input, "--start and --step pick frames of one animated GIF, not of twelve images");
    for (const std::string& path : paths) take(decode_still(path, read_image_file(path, limits), limits));
    return "";
}

}  // namespace pack
