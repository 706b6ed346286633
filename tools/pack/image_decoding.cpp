#include "image_decoding.h"

#include "failure.h"
#include "file_io.h"
#include "picture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stb_image.h>

namespace pack {

namespace {

enum class image_format { png, gif, jpeg, other };

// By signature only: the decoder also has readers for headerless formats, and
// any file at all could pass for one of those.
image_format format_of(const bytes& data) {
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (data.size() >= sizeof png && std::memcmp(data.data(), png, sizeof png) == 0) return image_format::png;
    if (data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0))
        return image_format::gif;
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return image_format::jpeg;
    return image_format::other;
}

struct stb_free {
    void operator()(void* p) const { stbi_image_free(p); }
};
using stb_pixels = std::unique_ptr<stbi_uc, stb_free>;

[[noreturn]] void fail_decoding(const std::string& path) {
    const char* reason = stbi_failure_reason();
    throw failure(status_bad_input, path + ": cannot decode image" + (reason ? std::string(": ") + reason : ""));
}

bytes read_image_file(const std::string& path, image_format& format) {
    bytes data = read_whole_file(path);
    format = format_of(data);
    if (format == image_format::other) throw failure(status_bad_input, path + ": not a PNG, GIF or JPEG image");
    if (data.size() > std::size_t(INT32_MAX)) throw failure(status_bad_input, path + ": image file too large");
    return data;
}

rgba_image first_frame_of(const std::string& path) {
    image_format format;
    const bytes data = read_image_file(path, format);
    int width = 0, height = 0, channels = 0;
    stb_pixels pixels(stbi_load_from_memory(data.data(), int(data.size()), &width, &height, &channels, 4));
    if (!pixels) fail_decoding(path);
    rgba_image image{width, height, {}};
    image.pixels.assign(pixels.get(), pixels.get() + std::size_t(width) * height * 4);
    return image;
}

std::vector<rgba_image> first_frames_of_animation(const std::string& path) {
    image_format format;
    const bytes data = read_image_file(path, format);
    if (format != image_format::gif)
        throw failure(status_bad_input, "need twelve images, or one animated GIF of at least twelve frames; got one "
                                        "still image: " + path);
    int* delays = nullptr;
    int width = 0, height = 0, frames = 0, channels = 0;
    stb_pixels pixels(
        stbi_load_gif_from_memory(data.data(), int(data.size()), &delays, &width, &height, &frames, &channels, 4));
    std::free(delays);
    if (!pixels) fail_decoding(path);
    if (frames < frame_count)
        throw failure(status_bad_input, path + ": animated GIF has " + std::to_string(frames) + " frame" +
                                            (frames == 1 ? "" : "s") + ", at least twelve are needed");
    const std::size_t frame_size = std::size_t(width) * height * 4;
    std::vector<rgba_image> images;
    for (int k = 0; k < frame_count; ++k) {
        const stbi_uc* start = pixels.get() + frame_size * std::size_t(k);
        images.push_back(rgba_image{width, height, std::vector<std::uint8_t>(start, start + frame_size)});
    }
    return images;
}

}  // namespace

std::vector<rgba_image> decode_twelve_images(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return first_frames_of_animation(paths.front());
    if (paths.size() != std::size_t(frame_count))
        throw failure(status_bad_input, "need twelve images, or one animated GIF of at least twelve frames; got " +
                                            std::to_string(paths.size()) + " images");
    std::vector<rgba_image> images;
    for (const std::string& path : paths) images.push_back(first_frame_of(path));
    return images;
}

}  // namespace pack
