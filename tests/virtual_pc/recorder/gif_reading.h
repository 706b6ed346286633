// Reads a recorded GIF back with giflib and replays it the way a viewer
// does, so tests can compare what it shows with the screens fed in.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plovent_test {

// A picture row after row, each pixel red, green, blue: 320 x 200 for the
// screen, the GIF's own size for what a GIF shows.
using rgb_screen = std::vector<std::uint8_t>;

struct gif_frame {
    int left = 0, top = 0, width = 0, height = 0;
    int delay_cs = 0;
    int disposal = 0;
    int transparent = -1;
    bool local_map = false;
    rgb_screen shown;  // the whole picture once this frame is drawn
};

struct gif_recording {
    bool read = false;
    std::string error;
    std::string version;  // the first six bytes: "GIF89a"
    int width = 0, height = 0;
    bool global_map = false;
    // The NETSCAPE2.0 application extension before the first frame: its
    // loop count (0: for ever), or -1 when there is none.
    int loop_count = -1;
    std::vector<gif_frame> frames;

    int total_delay_cs() const;
};

gif_recording read_gif(const std::string& path);

// A 6-bit DAC level as the 8 bits a GIF holds, worked out here on its own
// so that the recorder's conversion is checked against it.
std::uint8_t eight_bit_level(std::uint8_t level);

// Video memory through 6-bit DAC registers, as 8-bit colours.
rgb_screen through_dac(const std::uint8_t* pixels, const std::uint8_t* dac);

// Which frame of the grey test picture (see test_picture.h) a panel at
// column left shows through the program's palette: 0 to 11, -1 when the
// panel is black, -2 when it is anything else.
int frame_in_panel(const rgb_screen& shown, int left);

// The panel's frames through the recording, each once where it stays.
std::vector<int> panel_sequence(const gif_recording& gif, int left);

}  // namespace plovent_test
