/*
 * Turns the given files into the frames of one picture, handing each decoded frame to a callback
 * and returning the order in which those frames fill the picture. read_twelve_frames decides the
 * route: a single GIF or WebP goes through decode_chosen_frames, while a single still, or each of
 * several files, goes through decode_still. Both decoders reach the animation readers through
 * compose_frames. A failure can come after some frames have already been handed on, so the
 * callback's results count only once the call returns.
 */
#include "image_decoding.h"

#include "failure.h"
#include "gif_reading.h"
#include "jpeg_reading.h"
#include "picture.h"
#include "png_animation.h"
#include "png_reading.h"
#include "progress.h"
#include "webp_reading.h"

#include <algorithm>

namespace pack {

namespace {

// Index of the twelfth chosen frame: start 5 in steps of 3 gives 5 + 11 * 3 = 38, so the animation
// needs 39 frames.
long long last_chosen(const frame_choice& choice) { return choice.start + (frame_count - 1) * choice.step; }

std::string frames_word(long long n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

// "0, 1 and 2" for these frames of the animation.
std::string frame_list(const frame_choice& choice, const int* taken, int count)
{
    // taken holds positions within the choice, not frame numbers, and may repeat: with start 4 and
    // step 2, positions 0, 1, 1 read "4, 6 and 6". A single entry gets no separator, as count - 2
    // is then -1.
    std::string list;
    for (int k = 0; k < count; ++k) {
        list += std::to_string(choice.start + taken[k] * choice.step);
        list += k == count - 2 ? " and " : k == count - 1 ? "" : ", ";
    }
    return list;
}

std::string which_were_taken(const frame_choice& choice, int taken)
{
    // Positions 0, 1, 2 and so on, because frame_list expects a list of positions. Consecutive
    // frames are shortened to a range instead: start 3 with 5 taken gives "took frames 3 to 7".
    std::array<int, frame_count> in_order{};
    for (int k = 0; k < frame_count; ++k) in_order[std::size_t(k)] = k;
    if (choice.step == 1 && taken > 1)
        return "took frames " + std::to_string(choice.start) + " to " + std::to_string(choice.start + taken - 1);
    return (taken == 1 ? "took frame " : "took frames ") + frame_list(choice, in_order.data(), taken);
}

const char* animation_kind(image_format format) { return format == image_format::webp ? "WebP" : "GIF"; }

int compose_frames(const std::string& name, const image_data& image, const image_limits& limits, int last_needed,
                   const std::function<void(int, const rgba_view&)>& take)
{
    // Whatever is not WebP goes to the GIF reader, so callers must have settled the format
    // beforehand.
    if (image.format == image_format::webp) return compose_webp_frames(name, image.data, limits, last_needed, take);
    return compose_gif_frames(name, image.data, limits, last_needed, take);
}

const char fill_hint[] = "--fill repeat or --fill bounce makes twelve from fewer";

}  // namespace

rgba_image decode_still(const std::string& name, const image_data& image, const image_limits& limits)
{
    switch (image.format) {
    case image_format::png:
        // Other animated PNGs pass here and are read as their still image; read_twelve_frames is
        // stricter when such a file is the only one given.
        if (animation_of_png(image.data) == png_animation::image_is_not_a_frame)
            throw failure(status_bad_input, name +
                                                ": an animated PNG whose still image is not one of its frames; "
                                                "plovent-pack reads only an animated PNG's first frame, and only "
                                                "when it is the still image");
        return read_png(name, image.data, limits);
    case image_format::jpeg: return read_jpeg(name, image.data, limits);
    case image_format::gif:
    case image_format::webp: {
        rgba_image first;
        // With 0 as the last frame needed, just the first frame is composed. The callback receives
        // a view, so the pixels are copied to outlast the call.
        compose_frames(name, image, limits, 0,
                       [&](int, const rgba_view& frame) { first = rgba_image::copy_of(frame); });
        // Still empty when the reader never called back.
        if (first.pixels.empty())
            throw failure(status_bad_input, name + ": " + animation_kind(image.format) + " image holds no frame");
        return first;
    }
    case image_format::bmp:
    case image_format::unknown: break;
    }
    throw failure(status_bad_input, name + ": not a PNG, GIF, JPEG or WebP image");
}

chosen_frames decode_chosen_frames(const std::string& name, const image_data& image, const frame_choice& choice,
                                   const image_limits& limits, const std::function<void(const rgba_view&)>& take)
{
    const long long last = last_chosen(choice);
    chosen_frames chosen;
    show_progress(1, last + 1);
    // Frames between the chosen ones are composed too, since a frame may be drawn over what
    // earlier ones left. Stopping at last also keeps taken from passing twelve.
    chosen.held = compose_frames(name, image, limits, int(last), [&](int k, const rgba_view& frame) {
        // Start 2 in steps of 3 takes k = 2, 5, 8 and so on up to 35.
        if (k >= choice.start && (k - choice.start) % choice.step == 0) {
            take(frame);
            ++chosen.taken;
        }
        // Frame k is done, so the next one is announced, counted from 1: k = 0 shows 2. The cap
        // holds the count at the total after the last frame.
        show_progress(std::min(k + 2LL, last + 1), last + 1);
    });
    // A fill can work from a single frame but not from none, so zero taken fails either way.
    if (chosen.taken == frame_count || (choice.fill != fill_method::none && chosen.taken > 0)) return chosen;
    const std::string has = name + ": animated " + animation_kind(image.format) + " has " + frames_word(chosen.held);
    if (choice.fill != fill_method::none)
        throw failure(status_bad_input, has + ", none of them from frame " + std::to_string(choice.start));
    if (choice.start == 0 && choice.step == 1)
        throw failure(status_bad_input, has + ", at least twelve are needed; " + fill_hint);
    throw failure(status_bad_input, has + "; twelve from frame " + std::to_string(choice.start) + " in steps of " +
                                        std::to_string(choice.step) + " need " + frames_word(last + 1) + "; " +
                                        fill_hint);
}

picture_frames read_twelve_frames(const std::vector<std::string>& paths, const frame_choice& choice,
                                  const image_limits& limits, const std::function<void(const rgba_view&)>& take)
{
    const bool filling = choice.fill != fill_method::none;
    picture_frames picture;
    if (paths.size() == 1) {
        const std::string& name = paths.front();
        const image_data image = read_image_file(name, limits);
        const bool animation = image.format == image_format::gif || image.format == image_format::webp;
        // Checked before the still-image path, which would otherwise quietly pack one frame of the
        // animation.
        if (image.format == image_format::png && animation_of_png(image.data) != png_animation::none)
            throw failure(status_bad_input, name +
                                                ": an animated PNG, whose frames plovent-pack does not read; "
                                                "make it an animated GIF or WebP, or give twelve images");
        // The format alone makes a file an animation here, so a GIF with one frame gets past this
        // test and is judged by its frame count in decode_chosen_frames.
        if (!animation && !filling)
            throw failure(status_bad_input,
                          "need twelve images, or one animated GIF or WebP of at least twelve frames; "
                          "got one still image: " +
                              name + "; " + fill_hint);
        if (!animation) {
            show_progress(1, 1);
            // The decoded image is a temporary that lives until take returns, so take must copy
            // whatever it wants to keep.
            take(decode_still(name, image, limits).view());
            picture.order = fill_order(1, choice.fill);
            return picture;
        }
        const chosen_frames chosen = decode_chosen_frames(name, image, choice, limits, take);
        picture.order = fill_order(chosen.taken, choice.fill);
        // Tested before the count held, because a long animation can still yield too few: 20
        // frames in steps of 2 give 10. The note then lists all twelve places as frame numbers of
        // the animation. Exactly twelve held and taken leaves the note empty.
        if (chosen.taken < frame_count)
            picture.note = name + ": " + frames_word(chosen.held) + "; " + which_were_taken(choice, chosen.taken) +
                           ", " + fill_words(choice.fill) + ": " +
                           frame_list(choice, picture.order.data(), frame_count);
        else if (chosen.held > frame_count)
            picture.note = name + ": " + frames_word(chosen.held) + "; " + which_were_taken(choice, frame_count);
        return picture;
    }
    // More than twelve files fail even with a fill, which only adds frames; the hint about filling
    // is therefore given only when there are too few.
    const bool count_fits =
        paths.size() == std::size_t(frame_count) || (filling && paths.size() < std::size_t(frame_count));
    if (!count_fits)
        throw failure(status_bad_input,
                      "need twelve images, or one animated GIF or WebP of at least twelve frames; got " +
                          std::to_string(paths.size()) + " images" +
                          (paths.size() < std::size_t(frame_count) ? std::string("; ") + fill_hint : ""));
    if (choice.start != 0 || choice.step != 1)
        throw failure(status_bad_input, "--start and --step pick frames of one animation, not of several images");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        show_progress(i + 1, paths.size());
        // File bytes and decoded pixels are both temporaries of this statement, released before
        // the next file is opened.
        take(decode_still(paths[i], read_image_file(paths[i], limits), limits).view());
    }
    picture.order = fill_order(int(paths.size()), choice.fill);
    return picture;
}

}  // namespace pack
