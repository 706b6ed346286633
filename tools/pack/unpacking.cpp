/*
 * Turns the raw frames at the start of a picture file into grey PNGs. Each frame is scaled from
 * indices to 8-bit grey and encoded in memory, and the files are written in one call after the
 * last frame is ready. A short file therefore fails before the directory is touched.
 */
#include "unpacking.h"

#include "failure.h"
#include "file_io.h"
#include "folder_output.h"
#include "messages.h"
#include "picture.h"
#include "png_reading.h"
#include "progress.h"

#include <cstdio>

namespace pack {

void unpack_picture_file(const std::string& picture_path, const std::string& directory, pixel_shape shape)
{
    // Only the frames are read, as plovent reads them: the file may be a
    // device or a pipe with no end.
    bytes file;
    input_file(picture_path).read_more(file, picture_bytes);
    if (file.size() < picture_bytes)
        throw failure(status_bad_input, picture_path + ": " + std::to_string(file.size()) +
                                            " bytes, a picture file has at least " + std::to_string(picture_bytes));
    // Counts frames, not pixels: beyond_grey is reset for each frame and adds at most one here.
    int frames_beyond_grey = 0;
    std::vector<named_file> pngs;
    for (int k = 0; k < frame_count; ++k) {
        show_progress(k + 1, frame_count);
        std::uint8_t grey[frame_bytes];
        bool beyond_grey = false;
        for (std::size_t i = 0; i < frame_bytes; ++i) {
            const int index = file[std::size_t(k) * frame_bytes + i];
            beyond_grey |= index >= grey_levels;
            // Adding 31, half of 63 rounded down, makes the integer division round to nearest:
            // index 32 gives 8191 / 63 = 130, where 8160 / 63 is about 129.5.
            grey[i] = index >= grey_levels ? 255 : std::uint8_t((index * 255 + 31) / 63);
        }
        frames_beyond_grey += beyond_grey;
        char name[16];
        std::snprintf(name, sizeof name, "frame%02d.png", k);
        // Checked while the PNGs are still only in memory, so a clash on a later name leaves no
        // earlier frame written.
        refuse_input_as_output(directory + "/" + name, {picture_path});
        if (shape == pixel_shape::tall)
            pngs.emplace_back(name, grey_png(frame_width, shown_frame_height, shown_on_square_pixels(grey).data()));
        else pngs.emplace_back(name, grey_png(frame_width, frame_height, grey));
    }
    // All twelve or none: a full disk must not leave some of them.
    write_files_together(directory, pngs);
    if (frames_beyond_grey)
        report(picture_path + ": " + std::to_string(frames_beyond_grey) +
               (frames_beyond_grey == 1 ? " frame holds" : " frames hold") + " indices above 63, shown as white");
}

}  // namespace pack
