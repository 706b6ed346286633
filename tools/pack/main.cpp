// plovent-pack: makes picture files for plovent from images, writes the
// built-in demo animation, and unpacks a picture file into PNGs.
#include "command_line.h"
#include "demo_animation.h"
#include "failure.h"
#include "file_io.h"
#include "grey_conversion.h"
#include "image_decoding.h"
#include "picture.h"
#include "unpacking.h"

#include <cstdio>
#include <string>
#include <vector>

#include "native/project.h"

namespace {

void pack_images(const pack::command& c) {
    std::vector<pack::frame> frames;
    for (const pack::rgba_image& image : pack::decode_twelve_images(c.images))
        frames.push_back(pack::quantise(pack::grey_levels_of(image), c.dither));
    pack::write_file_atomically(c.output, pack::join_frames(frames));
}

void run(const pack::command& c) {
    switch (c.what) {
    case pack::action::show_help: std::fputs(pack::usage_text, stdout); break;
    case pack::action::show_version: std::printf("plovent-pack %s\n", native::version); break;
    case pack::action::write_demo: pack::write_file_atomically(c.output, pack::demo_picture()); break;
    case pack::action::unpack: pack::unpack_picture_file(c.picture, c.directory); break;
    case pack::action::pack_images: pack_images(c); break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(pack::parse_command_line(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const pack::failure& f) {
        std::fprintf(stderr, "plovent-pack: %s\n", f.what());
        return f.status;
    } catch (const std::bad_alloc&) {
        std::fputs("plovent-pack: out of memory\n", stderr);
        return pack::status_write_failed;
    }
    if (std::fflush(stdout) != 0) {
        std::perror("plovent-pack: standard output");
        return pack::status_write_failed;
    }
    return 0;
}
