// The settings read from an environment of the test's own: defaults, each
// good and bad value, and the manual and --help listing every setting.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/virtual_pc/program/settings.h"

namespace {

// An environment of the given variables alone.
struct environment {
    // Tests may change entries between two reads. Setting a name again replaces its value, and an
    // entry with an empty value reads as not set.
    std::map<std::string, std::string> variables;
    // The lookup holds a pointer to this object, and the views it returns point into the strings
    // of the map. Both hold only while the environment lives and the variable found is neither
    // changed nor removed.
    virtual_pc::environment_lookup lookup() const
    {
        return [this](const char* name) -> std::optional<std::string_view> {
            auto it = variables.find(name);
            // A name that is missing and a name with an empty value give the same answer, nullopt,
            // so a test can't tell the two apart through the settings.
            if (it == variables.end() || it->second.empty()) return std::nullopt;
            return std::string_view(it->second);
        };
    }
    // Makes a new lookup for each call, so a change to the variables shows in the next read. On a
    // temporary environment this works because the temporary lives until the whole expression
    // ends, after the read has returned.
    virtual_pc::settings read(std::string& error) const { return virtual_pc::read_settings(lookup(), error); }
};

TEST(Settings, DefaultsWhenNothingIsSet)
{
    std::string error;
    virtual_pc::settings s = environment{}.read(error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(s.display.has_value());
    EXPECT_EQ(s.clock, virtual_pc::clock_kind::real);
    EXPECT_EQ(s.memory_kib, 640u);
    EXPECT_EQ(s.record_path, "");
    EXPECT_EQ(s.record_size, (virtual_pc::pixel_size{640, 480})) << "the 4:3 shape of the screen";
    // With no window size given, the request holds 0 by 0.
    EXPECT_EQ(s.window.request.size, (virtual_pc::pixel_size{0, 0}));
    EXPECT_FALSE(s.window.request.fullscreen);
    EXPECT_FALSE(s.stdout_is_console);
    EXPECT_FALSE(s.terminal.forced.has_value());
}

TEST(Settings, GoodAndBadValues)
{
    struct setting_case {
        const char* name;
        const char* value;
        bool good;
    };
    // Each row is read alone. Limits are tried from both sides: 640 passes and 641 doesn't, and
    // 99999999999 is more than 32 bits hold. 1604x1203 is exactly 4:3 (401 times 4 by 401 times
    // 3), so only its size can refuse it, while 640x400 lies within the sizes and fails on its
    // shape.
    const setting_case cases[] = {
        {"PLOVENT_DISPLAY", "terminal", true}, {"PLOVENT_DISPLAY", "window", true},
        {"PLOVENT_DISPLAY", "none", true},     {"PLOVENT_DISPLAY", "tv", false},
        {"PLOVENT_CLOCK", "virtual", true},    {"PLOVENT_CLOCK", "real", true},
        {"PLOVENT_CLOCK", "fast", false},      {"PLOVENT_MEMORY", "200", true},
        {"PLOVENT_MEMORY", "640", true},       {"PLOVENT_MEMORY", "0", true},
        {"PLOVENT_MEMORY", "641", false},      {"PLOVENT_MEMORY", "-1", false},
        {"PLOVENT_MEMORY", "12k", false},      {"PLOVENT_MEMORY", "99999999999", false},
        {"PLOVENT_RECORD", "run.gif", true},   {"PLOVENT_TERMINAL", "sixels", true},
        {"PLOVENT_TERMINAL", "auto", true},    {"PLOVENT_TERMINAL", "ascii-art", false},
        // A recording is a GIF: other names are refused.
        {"PLOVENT_RECORD", "RUN.GIF", true},   {"PLOVENT_RECORD", "run.txt", false},
        {"PLOVENT_RECORD", "gif", false},      {"PLOVENT_RECORD", "run.gif.txt", false},
        {"PLOVENT_RECORD", "rungif", false},
        // Video memory's own size, or 4:3 from 320x240 to 1600x1200.
        {"PLOVENT_RECORD_SIZE", "320x200", true},   {"PLOVENT_RECORD_SIZE", "320x240", true},
        {"PLOVENT_RECORD_SIZE", "640x480", true},   {"PLOVENT_RECORD_SIZE", "1600x1200", true},
        {"PLOVENT_RECORD_SIZE", "640x400", false},  {"PLOVENT_RECORD_SIZE", "1604x1203", false},
        {"PLOVENT_RECORD_SIZE", "160x120", false},  {"PLOVENT_RECORD_SIZE", "640X480", false},
        {"PLOVENT_RECORD_SIZE", "x480", false},     {"PLOVENT_RECORD_SIZE", "640x", false},
        {"PLOVENT_RECORD_SIZE", "-640x-480", false}, {"PLOVENT_RECORD_SIZE", "99999999x3", false},
        {"PLOVENT_WINDOW", "800x600", true},        {"PLOVENT_WINDOW", "1x1", true},
        {"PLOVENT_WINDOW", "fullscreen", true},     {"PLOVENT_WINDOW", "0x600", false},
        {"PLOVENT_WINDOW", "20000x100", false},     {"PLOVENT_WINDOW", "big", false},
        {"PLOVENT_WINDOW", "800x600x2", false},
        {"PLOVENT_STDOUT", "console", true},        {"PLOVENT_STDOUT", "auto", true},
        {"PLOVENT_STDOUT", "screen", false},
    };
    for (const setting_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "=" << c.value);
        std::string error;
        // The braces are, from the outside in, the environment, its map and one pair. The settings
        // are dropped, as only the error matters here.
        environment{{{c.name, c.value}}}.read(error);
        // One comparison checks both ways: a good value must leave the error empty and a bad one
        // must fill it.
        EXPECT_EQ(error.empty(), c.good) << error;
        if (!c.good) EXPECT_NE(error.find(c.name), std::string::npos) << "the error names the variable";
    }
    // From here on the values themselves are checked: the loop shows only that they are accepted,
    // not that they reach the right field.
    std::string error;
    virtual_pc::settings s =
        environment{{{"PLOVENT_MEMORY", "200"}, {"PLOVENT_CLOCK", "virtual"}, {"PLOVENT_DISPLAY", "none"}}}.read(error);
    EXPECT_EQ(s.memory_kib, 200u);
    EXPECT_EQ(s.clock, virtual_pc::clock_kind::virtual_ticks);
    EXPECT_EQ(s.display, virtual_pc::display_kind::none);

    // A named object, unlike the temporaries above, since its variables are changed and read again
    // below.
    environment several{{{"PLOVENT_RECORD_SIZE", "1600x1200"}, {"PLOVENT_WINDOW", "1024x700"},
                         {"PLOVENT_STDOUT", "console"}, {"PLOVENT_TERMINAL", "kitty"}}};
    s = several.read(error);
    EXPECT_EQ(s.record_size, (virtual_pc::pixel_size{1600, 1200}));
    EXPECT_EQ(s.window.request.size, (virtual_pc::pixel_size{1024, 700}));
    EXPECT_TRUE(s.stdout_is_console);
    EXPECT_EQ(s.terminal.forced, virtual_pc::terminal_pixels::kitty);
    // Replaces 1024x700; the other three variables stay as they were.
    several.variables["PLOVENT_WINDOW"] = "fullscreen";
    s = several.read(error);
    EXPECT_TRUE(s.window.request.fullscreen);
    // Video memory exactly, for checks that compare screens byte for byte.
    several.variables["PLOVENT_RECORD_SIZE"] = "320x200";
    s = several.read(error);
    EXPECT_EQ(s.record_size, virtual_pc::video_memory_size);
}

// The terminal's and the window's environment reach their front ends.
TEST(Settings, TheEnvironmentOfTheTerminalAndTheWindow)
{
    std::string error;
    virtual_pc::settings s = environment{{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"TMUX", "/tmp/t,1,0"},
                                          {"KITTY_WINDOW_ID", "3"}, {"DISPLAY", ":9"}, {"HOME", "/root"}}}
                                 .read(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.terminal.environment.term, "xterm-256color");
    EXPECT_EQ(s.terminal.environment.colorterm, "truecolor");
    EXPECT_TRUE(s.terminal.environment.in_tmux);
    EXPECT_FALSE(s.terminal.environment.in_screen);
    // The comparison covers order too: TERM comes first, though the map sorts COLORTERM before it.
    // DISPLAY and HOME are set but must not appear.
    EXPECT_EQ(s.terminal.environment.identity,
              (std::vector<std::string>{"TERM=xterm-256color", "COLORTERM=truecolor", "KITTY_WINDOW_ID=3", "TMUX=/tmp/t,1,0"}));
    EXPECT_TRUE(s.window.system.has_display);
    EXPECT_FALSE(s.window.system.driver_chosen);
}

// The manual and --help list every setting of the table, with its values.
TEST(Settings, TheManualAndTheHelpListEverySetting)
{
    std::ifstream file(PLOVENT_MAN_PAGE);
    std::stringstream manual;
    manual << file.rdbuf();
    // A manual that can't be opened leaves the text empty, so the test stops here instead of
    // failing once for each setting.
    ASSERT_FALSE(manual.str().empty()) << PLOVENT_MAN_PAGE;
    std::string help = virtual_pc::settings_help();
    // Keeps the loop from passing on an empty or shortened table.
    ASSERT_GE(virtual_pc::settings_table().size(), 8u);
    for (const virtual_pc::setting& row : virtual_pc::settings_table()) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(manual.str().find(row.name), std::string::npos) << "the manual names it";
        // The help must hold the name, its values and the line end in one piece: the equals sign
        // ends the name and the newline ends the values, so a longer name or an extra value
        // doesn't match.
        EXPECT_NE(help.find(std::string(row.name) + "=" + row.values + "\n"), std::string::npos);
    }
}

}  // namespace
