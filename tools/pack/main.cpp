// plovent-pack: makes picture files for plovent from images, writes the
// built-in demo animation, unpacks a picture file into PNGs and says what
// a picture file holds.
#include "command_line.h"
#include "demo_animation.h"
#include "failure.h"
#include "file_io.h"
#include "grey_conversion.h"
#include "image_decoding.h"
#include "messages.h"
#include "picture.h"
#include "picture_info.h"
#include "progress.h"
#include "unpacking.h"

#include "native/standard_streams.h"
#include "native/visible_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "native/project.h"

namespace {

void pack_images(const pack::command& c)
{
    pack::refuse_input_as_output(c.output, c.images);
    std::vector<pack::frame> taken;
    const pack::picture_frames picture =
        pack::read_twelve_frames(c.images, c.frames, pack::image_limits{}, [&](const pack::rgba_view& image) {
            taken.push_back(pack::quantise(pack::grey_levels_of(image, c.pixels), c.dither));
        });
    std::vector<pack::frame> frames;
    for (int k : picture.order) frames.push_back(taken[std::size_t(k)]);
    pack::write_output_file(c.output, pack::join_frames(frames));
    if (!picture.note.empty()) pack::report(picture.note);
}

// The progress line is erased however the work ends: before the error
// message (report() erases it too), or before the tool exits.
struct progress_shown {
    progress_shown() { pack::start_progress(); }
    ~progress_shown() { pack::end_progress(); }
};

int run(const pack::command& c)
{
    switch (c.what) {
    case pack::action::show_help: std::fputs(pack::usage_text, stdout); break;
    case pack::action::show_version: std::printf("plovent-pack %s\n%s", native::version, native::licence_notice); break;
    case pack::action::write_demo: pack::write_output_file(c.output, pack::demo_picture()); break;
    case pack::action::unpack: {
        const progress_shown progress;
        pack::unpack_picture_file(c.picture, c.directory, c.pixels);
        break;
    }
    case pack::action::pack_images: {
        const progress_shown progress;
        pack_images(c);
        break;
    }
    case pack::action::describe: {
        const pack::picture_description d = pack::describe_picture_file(c.picture);
        const std::string text = ::isatty(STDOUT_FILENO) ? native::visible_lines(d.text) : d.text;
        std::fputs(text.c_str(), stdout);
        return d.whole ? 0 : pack::status_bad_input;
    }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything is opened: a file of ours must never take the number
    // of a closed standard stream.
    if (!native::open_closed_standard_streams()) {
        pack::report(std::string("cannot open /dev/null: ") + std::strerror(errno));
        return pack::status_write_failed;
    }
    int status = 0;
    try {
        status = run(pack::parse_command_line(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const pack::failure& f) {
        pack::report(f.what());
        return f.status;
    } catch (const std::bad_alloc&) {
        pack::report("out of memory");
        return pack::status_out_of_memory;
    }
    if (std::fflush(stdout) != 0) {
        pack::report(std::string("standard output: ") + std::strerror(errno));
        return pack::status_write_failed;
    }
    return status;
}
