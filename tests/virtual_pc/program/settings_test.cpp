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
        for (const char* v : {"PLOVENT_DISPLAY", "PLOVENT_RECORD", "PLOVENT_CLOCK", "PLOVENT_MEMORY", "PLOVENT_TERMINAL"})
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
}

}  // namespace
