// What a front end is to the virtual PC: something that shows the screen,
// and something that delivers keys. The virtual PC calls these from inside
// the program's own DOS and BIOS calls, on the program's one thread.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/bios_services.h"

namespace virtual_pc {

inline constexpr int screen_width = 320;
inline constexpr int screen_height = 200;
inline constexpr int video_memory_bytes = screen_width * screen_height;  // 64,000
// The DAC: 256 registers of red, green and blue.
inline constexpr int dac_bytes = ::dac_bytes;
using dac_registers = std::array<std::uint8_t, dac_bytes>;

// A DAC register's 6-bit level (0 to 63) as 8 bits, as a screen of today
// shows it: the top bits repeated into the bottom ones, so 0 stays 0 and 63
// becomes 255.
constexpr std::uint8_t dac_to_8bit(std::uint8_t level)
{
    level &= 0x3F;
    return static_cast<std::uint8_t>((level << 2) | (level >> 4));
}

// The teletype's grid over mode 13h: 40 x 25 cells of 8 x 8 pixels.
inline constexpr int text_columns = 40;
inline constexpr int text_rows = 25;
inline constexpr int text_cell = 8;

// The character the teletype last drew in each cell, row by row, or
// no_character where it drew none since video memory was cleared. What
// else drew there since is seen in the pixels (shown_text.h), not here.
inline constexpr std::uint16_t no_character = 0x100;
using text_characters = std::array<std::uint16_t, text_columns * text_rows>;

// One presented screen: video memory of mode 13h and the 256 DAC registers
// (red, green, blue, 6 bits each: 0 to 63), and, where the virtual PC
// knows them, the characters its teletype drew.
struct screen_view {
    std::span<const std::uint8_t, video_memory_bytes> video_memory;
    std::span<const std::uint8_t, dac_bytes> dac;
    std::int64_t tick;  // BIOS ticks since the program started
    const text_characters* text = nullptr;
};

class display {
public:
    virtual ~display() = default;
    // The program switched to mode 13h (graphics) or back to a text mode.
    virtual void enter_graphics() {}
    virtual void leave_graphics() {}
    // Video memory or the DAC changed since the last call (at most 70 times
    // a second, in graphics mode only).
    virtual void present(const screen_view& screen) = 0;
    // The program is ending at this tick (after its last present): a
    // recorder closes its last frame and finishes its file here. False when
    // what the display was making for the run failed (it says why when it
    // shuts down); the run then ends with the error status.
    virtual bool end_of_run(std::int64_t /*tick*/) { return true; }
    // Called on every way out of the program, normal or not, before the
    // process ends: give back whatever was taken (terminal modes, windows).
    // Must be safe to call more than once and from a fatal-signal handler's
    // path (no allocation needed).
    virtual void shut_down() {}
};

// The PC keyboard as the front ends fill it: (character, scan code) pairs as
// the BIOS keeps them. An extended key has character 0.
class key_sink {
public:
    virtual ~key_sink() = default;
    virtual void push_key(std::uint8_t character, std::uint8_t scan_code) = 0;
    // Ctrl-C or Ctrl-Break: never a key; the next console input or status
    // call runs the program's break handler.
    virtual void raise_break() = 0;
};

class key_source {
public:
    virtual ~key_source() = default;
    // Moves whatever keys have arrived into sink, without waiting.
    virtual void poll(key_sink& sink) = 0;
    // True once no key can come any more (end of a piped standard input).
    virtual bool exhausted() const { return false; }
    virtual void shut_down() {}
};

}  // namespace virtual_pc
