#include "unpacking.h"

#include "failure.h"
#include "file_io.h"
#include "picture.h"

#include <cerrno>
#include <cstdio>
#include <stb_image_write.h>
#include <sys/stat.h>

namespace pack {

namespace {

void make_directory(const std::string& directory) {
    if (::mkdir(directory.c_str(), 0777) == 0) return;
    struct stat info {};
    if (errno == EEXIST && ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
    if (errno == EEXIST) errno = ENOTDIR;
    fail_with_errno(status_write_failed, directory, "cannot make directory");
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<bytes*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

void unpack_picture_file(const std::string& picture_path, const std::string& directory) {
    const bytes file = read_whole_file(picture_path);
    if (file.size() < picture_bytes)
        throw failure(status_bad_input, picture_path + ": " + std::to_string(file.size()) +
                                            " bytes, a picture file has at least " + std::to_string(picture_bytes));
    make_directory(directory);
    int frames_beyond_grey = 0;
    for (int k = 0; k < frame_count; ++k) {
        std::uint8_t grey[frame_bytes];
        bool beyond_grey = false;
        for (std::size_t i = 0; i < frame_bytes; ++i) {
            const int index = file[std::size_t(k) * frame_bytes + i];
            beyond_grey |= index >= grey_levels;
            grey[i] = index >= grey_levels ? 255 : std::uint8_t((index * 255 + 31) / 63);
        }
        frames_beyond_grey += beyond_grey;
        bytes png;
        if (!stbi_write_png_to_func(append_bytes, &png, frame_width, frame_height, 1, grey, frame_width))
            throw failure(status_write_failed, "cannot encode frame " + std::to_string(k) + " as PNG");
        char name[16];
        std::snprintf(name, sizeof name, "frame%02d.png", k);
        write_file_atomically(directory + "/" + name, png);
    }
    if (frames_beyond_grey)
        std::fprintf(stderr, "plovent-pack: %s: %d frame%s hold indices above 63, shown as white\n",
                     picture_path.c_str(), frames_beyond_grey, frames_beyond_grey == 1 ? "" : "s");
}

}  // namespace pack
