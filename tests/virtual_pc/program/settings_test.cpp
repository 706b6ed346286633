// The settings read from the environment: defaults, and each good and bad
// value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/virtual_pc/program/settings.h"

namespace {

class Settings : public testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const char* v : {"PLOVENT_DISPLAY", "PLOVENT_RECORD", "PLOVENT_CLOCK", "PLOVENT_MEMORY", "PLOVENT_TERMINAL",
                              "PLOVENT_RECORD_SIZE", "PLOVENT_WINDOW", "PLOVENT_STDOUT"})
            unsetenv(v);
    }
};

TEST_F(Settings, DefaultsWhenNothingIsSet)
{
    std::string error;
    virtual_pc::settings s = virtual_pc::read_settings(error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(s.display.has_value());
    EXPECT_EQ(s.clock, virtual_pc::clock_kind::real);
    EXPECT_EQ(s.memory_kib, 640u);
    EXPECT_EQ(s.record_path, "");
    EXPECT_EQ(s.record_size, (virtual_pc::pixel_size{640, 480})) << "the 4:3 shape of the screen";
    EXPECT_EQ(s.window.size, (virtual_pc::pixel_size{0, 0}));
    EXPECT_FALSE(s.window.fullscreen);
    EXPECT_FALSE(s.stdout_is_console);
}

TEST_F(Settings, GoodAndBadValues)
{
    struct setting_case {
        const char* name;
        const char* value;
        bool good;
    };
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
        clear();
        setenv(c.name, c.value, 1);
        std::string error;
        virtual_pc::settings s = virtual_pc::read_settings(error);
        EXPECT_EQ(error.empty(), c.good) << error;
        if (!c.good) EXPECT_NE(error.find(c.name), std::string::npos) << "the error names the variable";
    }
    clear();
    setenv("PLOVENT_MEMORY", "200", 1);
    setenv("PLOVENT_CLOCK", "virtual", 1);
    setenv("PLOVENT_DISPLAY", "none", 1);
    std::string error;
    virtual_pc::settings s = virtual_pc::read_settings(error);
    EXPECT_EQ(s.memory_kib, 200u);
    EXPECT_EQ(s.clock, virtual_pc::clock_kind::virtual_ticks);
    EXPECT_EQ(s.display, virtual_pc::display_kind::none);

    clear();
    setenv("PLOVENT_RECORD_SIZE", "1600x1200", 1);
    setenv("PLOVENT_WINDOW", "1024x700", 1);
    setenv("PLOVENT_STDOUT", "console", 1);
    s = virtual_pc::read_settings(error);
    EXPECT_EQ(s.record_size, (virtual_pc::pixel_size{1600, 1200}));
    EXPECT_EQ(s.window.size, (virtual_pc::pixel_size{1024, 700}));
    EXPECT_TRUE(s.stdout_is_console);
    setenv("PLOVENT_WINDOW", "fullscreen", 1);
    s = virtual_pc::read_settings(error);
    EXPECT_TRUE(s.window.fullscreen);

    // Video memory exactly, for checks that compare screens byte for byte.
    setenv("PLOVENT_RECORD_SIZE", "320x200", 1);
    s = virtual_pc::read_settings(error);
    EXPECT_EQ(s.record_size, virtual_pc::video_memory_size);
}

}  // namespace
