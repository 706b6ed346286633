// Whole runs of the program on the virtual PC, for tests.
//
//   run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "1"}});
//   EXPECT_EQ(r.exit_status, 0);
//
// The program runs to its end in a forked child (it never returns) with
// the virtual clock; the parent gets back everything it did.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual_pc/machine/display.h"
#include "test_picture.h"

namespace virtual_pc {
struct machine_setup;
}

namespace plovent_test {

// A key, or a break, delivered once the run has gone on for `tick` ticks.
struct key_press {
    enum kind_type { key, keyboard_break, interrupt_signal, terminate_signal };
    std::int64_t tick = 0;
    std::uint8_t character = 0;
    std::uint8_t scan_code = 0;
    kind_type kind = key;
};

// An ordinary key (scan code 0, as keys from a pipe have).
key_press key(char character, std::int64_t at_tick = 0);
// An extended key: character 0 and its scan code.
key_press extended_key(std::uint8_t scan_code, std::int64_t at_tick = 0);
// Ctrl-C or Ctrl-Break from the keyboard (as a front end raises it).
key_press ctrl_break(std::int64_t at_tick = 0);
// SIGINT sent to the process.
key_press interrupt(std::int64_t at_tick = 0);
// SIGTERM sent to the process.
key_press terminate(std::int64_t at_tick = 0);

// In run_options::args: replaced by the path of the picture file written.
inline const std::string picture_arg = "\x01picture-file";

struct run_options {
    std::optional<std::string> picture;  // bytes of a picture file to write
    std::vector<std::string> args;       // argv[1] on; argv[0] is PLOVENT
    unsigned memory_kib = 640;
    std::int32_t start_tick = 0x50000;   // BIOS tick count at start (about 5 a.m.)
    std::uint8_t initial_mode = 3;
    std::vector<key_press> keys;
    // Standard input as a pipe holding these bytes (they become keys).
    std::optional<std::string> standard_input;
    // Whether handles 1 and 2 are the console device; when not, they are
    // host files.
    bool stdout_is_console = true;
    bool stderr_is_console = true;
    bool keep_screens = true;  // keep every presented screen
    int timeout_seconds = 30;
    // Runs in the child just before the machine starts: add a display or a
    // key source of your own, or change the setup.
    std::function<void(virtual_pc::machine_setup&)> customise;
};

struct screen_shot {
    std::vector<std::uint8_t> video;  // 64,000 bytes, 320 a row
    virtual_pc::dac_registers dac{};
    std::int64_t tick = 0;  // ticks since the start of the run
    // The characters the teletype drew, where the machine knew them.
    std::optional<virtual_pc::text_characters> text;

    std::uint8_t pixel(int x, int y) const { return video.at((std::size_t)(y * 320 + x)); }
    std::array<std::uint8_t, 3> colour(int index) const
    {
        return {dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]};
    }
};

struct mode_switch {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    screen_shot before;  // video memory and DAC just before the switch
};

struct allocation {
    std::uint16_t paragraphs = 0;
    std::uint16_t segment = 0;  // 0: refused
};

struct run_result {
    int exit_status = -1;   // the status handed to 4Ch; -1 when the run did not end there
    int signal = 0;         // the signal the run died of, if it did
    bool timed_out = false;
    std::int64_t end_tick = 0;

    std::string standard_output;  // what 40h received for handle 1, as written
    std::string standard_error;   // the same for handle 2
    std::string stdout_file;      // the host file behind handle 1 when it is not the console
    std::string stderr_file;
    std::string console;          // bytes that reached the console device
    std::string console_shown;    // what the console showed in text mode (UTF-8)

    std::vector<std::uint8_t> modes;  // the mode at start, then every mode set
    std::vector<mode_switch> mode_switches;
    std::vector<screen_shot> screens;  // every presented screen
    std::vector<allocation> allocations;
    std::vector<std::uint8_t> memory;  // the address space at the end
    std::string picture_path;

    std::uint8_t byte_at(std::uint16_t segment, std::uint32_t offset) const
    {
        return memory.at((std::size_t)segment * 16 + offset);
    }
    // The picture just before the switch back from mode 13h.
    const screen_shot& last_picture() const;
    // A line for test failure messages.
    std::string summary() const;
};

run_result run_plovent(const run_options& options);

}  // namespace plovent_test
