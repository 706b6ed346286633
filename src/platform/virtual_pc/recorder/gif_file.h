// An animated GIF of the 320 x 200 screen, written through giflib into an
// output file: it takes its name only once it is complete, so an unfinished
// or failed recording never does (a device such as /dev/null is written
// into directly).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "native/output_file.h"
#include "platform/virtual_pc/machine/screen_copy.h"
#include "platform/virtual_pc/recorder/gif_scale.h"

struct GifFileType;

namespace virtual_pc {

class gif_file {
public:
    // Opens the output file for path. Null, with a reason naming path, when
    // it cannot be written (no such folder, no permission, path is a
    // folder).
    static std::unique_ptr<gif_file> create(const std::string& path, std::string& error);
    ~gif_file();
    gif_file(const gif_file&) = delete;
    gif_file& operator=(const gif_file&) = delete;

    // The header: GIF89a, the picture's size, the global colour map (the
    // DAC through 6 -> 8 bits), and the loop-forever application extension.
    // Every frame is scaled to the picture's size as `scale` says.
    bool start(const dac_registers& global_map, const gif_scale& scale = gif_scale());
    // One frame: area of screen (a full 320-wide screen), recorded at the
    // picture's scale, with its own
    // colour map when local_map is given, shown for delay_cs centiseconds
    // (at most longest_gif_delay), left in place for the next frame.
    bool put_frame(const screen_copy& screen, const rectangle& area, const dac_registers* local_map,
                   std::int64_t delay_cs);
    // A frame that changes nothing (one transparent pixel) and only adds
    // delay_cs of time to the picture shown.
    bool put_pause(std::int64_t delay_cs);
    // Ends the file and gives it its name. False (see error()) when any
    // write failed; then no file is left.
    bool commit();
    // Throws the unfinished file away.
    void abandon() noexcept;

    const std::string& error() const { return error_; }

private:
    explicit gif_file(std::string path, std::unique_ptr<native::output_file> out);
    bool failed(const char* what, int gif_error);
    void forget_local_map();
    // giflib's output: bytes gather in buffer_ and go to the file in large
    // writes.
    static int take_bytes(GifFileType* gif, const unsigned char* bytes, int count);
    bool flush();
    // The graphic control extension before an image: its delay, and which
    // colour index is transparent (NO_TRANSPARENT_COLOR for none).
    bool put_timing(std::int64_t delay_cs, int transparent_colour);

    std::string path_;
    std::unique_ptr<native::output_file> out_;
    GifFileType* gif_ = nullptr;
    std::string buffer_;
    std::string error_;
    gif_scale scale_;
};

}  // namespace virtual_pc
