// The tool's command line: options in either spelling and in any place.
#include "command_line.h"
#include "failure.h"

#include <gtest/gtest.h>

namespace {

using pack::action;
using pack::dither_method;

// Feeds argument lists straight to pack::parse_command_line and checks the command it returns or
// the failure it throws. A good_case row holds the arguments followed by the expected fields,
// filled by position, so a new field belongs at the end with a default value or the existing rows
// would shift. Rows that stop early take the defaults written here (tall pixels, start 0, step 1,
// no fill) and so also check what the parser gives for options left out. The refused lists need no
// such struct, since they share one expected outcome.
struct good_case {
    std::vector<std::string> args;
    action what;
    std::vector<std::string> images;
    std::string output, picture, directory;
    dither_method dither;
    pack::pixel_shape pixels = pack::pixel_shape::tall;
    long long start = 0, step = 1;
    pack::fill_method fill = pack::fill_method::none;
};

TEST(CommandLine, ReadsEachForm)
{
    // These rows fix rules that are easy to break. After "--" the rest are image names, so
    // "-odd.png" and "--demo" come back as files. --help wins even with an unknown option behind
    // it. --demo takes its output as a bare name or through -o. The default pixel shape depends on
    // the action: --unpack without --pixels expects square, while packing expects tall.
    const good_case cases[] = {
        {{"a.png", "b.png", "-o", "x.pic"},
         action::pack_images,
         {"a.png", "b.png"},
         "x.pic",
         "",
         "",
         dither_method::none},
        {{"-o", "x.pic", "a.gif", "--dither", "fs"},
         action::pack_images,
         {"a.gif"},
         "x.pic",
         "",
         "",
         dither_method::floyd_steinberg},
        {{"--output=x.pic", "--dither=ordered", "a.gif"},
         action::pack_images,
         {"a.gif"},
         "x.pic",
         "",
         "",
         dither_method::ordered},
        {{"-o", "x.pic", "--", "-odd.png", "--demo"},
         action::pack_images,
         {"-odd.png", "--demo"},
         "x.pic",
         "",
         "",
         dither_method::none},
        {{"--demo", "d.pic"}, action::write_demo, {}, "d.pic", "", "", dither_method::none},
        {{"--demo", "-o", "d.pic"}, action::write_demo, {}, "d.pic", "", "", dither_method::none},
        {{"--unpack", "p.pic", "out"},
         action::unpack,
         {},
         "",
         "p.pic",
         "out",
         dither_method::none,
         pack::pixel_shape::square},
        {{"--pixels", "tall", "--unpack", "p.pic", "out"},
         action::unpack,
         {},
         "",
         "p.pic",
         "out",
         dither_method::none,
         pack::pixel_shape::tall},
        {{"a.png", "--help", "--bogus"}, action::show_help, {}, "", "", "", dither_method::none},
        {{"--version"}, action::show_version, {}, "", "", "", dither_method::none},
        {{"a.png", "-o", "x.pic", "--pixels", "square"},
         action::pack_images,
         {"a.png"},
         "x.pic",
         "",
         "",
         dither_method::none,
         pack::pixel_shape::square},
        {{"a.gif", "-o", "x.pic", "--pixels=tall", "--start=3", "--step", "100000000"},
         action::pack_images,
         {"a.gif"},
         "x.pic",
         "",
         "",
         dither_method::none,
         pack::pixel_shape::tall,
         3,
         100000000},
        {{"a.gif", "--fill", "bounce", "-o", "x.pic"},
         action::pack_images,
         {"a.gif"},
         "x.pic",
         "",
         "",
         dither_method::none,
         pack::pixel_shape::tall,
         0,
         1,
         pack::fill_method::bounce},
        {{"--info", "p.pic"}, action::describe, {}, "", "p.pic", "", dither_method::none},
    };
    for (const good_case& c : cases) {
        // Names the row in each failure below; the comparisons themselves would show just the
        // field and its two values.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const pack::command got = pack::parse_command_line(c.args);
        EXPECT_EQ(got.what, c.what);
        EXPECT_EQ(got.images, c.images);
        EXPECT_EQ(got.output, c.output);
        EXPECT_EQ(got.picture, c.picture);
        EXPECT_EQ(got.directory, c.directory);
        EXPECT_EQ(got.dither, c.dither);
        EXPECT_EQ(got.pixels, c.pixels);
        // Step 100000000 is accepted here and 100000001 is refused in the next test, so the two
        // tables together pin the upper limit to that exact value.
        EXPECT_EQ(got.frames.start, c.start);
        EXPECT_EQ(got.frames.step, c.step);
        EXPECT_EQ(got.frames.fill, c.fill);
    }
}

TEST(CommandLine, RefusesWhatMakesNoSense)
{
    // A well-formed option is still refused where the action has no use for it. --demo refuses
    // even --pixels tall, the packing default, so the parser has to notice that an option was
    // given, not compare its value with the default. "1e3" and the empty string show that a number
    // must be plain digits, and the 23-digit step is too large even for a long long, so overflow
    // must end in the same failure.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.png"},                        // no output
        {"a.png", "-o"},                  // option without its value
        {"a.png", "-o", "x", "-o", "y"},  // two outputs
        {"a.png", "-o", ""},              // empty output name
        {"a.png", "-o", "x", "--dither", "bayer"},
        {"a.png", "-o", "x", "--frobnicate"},
        {"--demo"},
        {"--demo", "a", "b"},
        {"--demo", "d.pic", "--dither", "fs"},
        {"--unpack", "p.pic"},
        {"--unpack", "p.pic", "dir", "more"},
        {"--unpack", "p.pic", "dir", "-o", "x"},
        {"--demo", "d.pic", "--unpack", "p.pic", "dir"},
        {"a.png", "-o", "x", "--pixels", "round"},
        {"a.gif", "-o", "x", "--start", "-1"},
        {"a.gif", "-o", "x", "--start", "1e3"},
        {"a.gif", "-o", "x", "--start", ""},
        {"a.gif", "-o", "x", "--step", "0"},
        {"a.gif", "-o", "x", "--step", "100000001"},  // twelve steps would not fit an int
        {"a.gif", "-o", "x", "--step", "99999999999999999999999"},
        {"--info"},
        {"--info", "a.pic", "b.pic"},
        {"--info", "a.pic", "-o", "x"},
        {"--info", "a.pic", "--pixels", "square"},
        {"--demo", "d.pic", "--step", "2"},
        {"--demo", "d.pic", "--pixels", "tall"},
        {"--unpack", "p.pic", "dir", "--dither", "fs"},
        {"--unpack", "p.pic", "dir", "--fill", "repeat"},
        {"a.gif", "-o", "x", "--fill", "twice"},
        {"--info", "a.pic", "--unpack", "p.pic", "dir"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        try {
            pack::parse_command_line(args);
            // Reached when the parser returns instead of throwing. ADD_FAILURE records the failure
            // and lets the loop go on, so one run lists all the wrongly accepted rows. An
            // exception of another type is not caught here and ends the test as failed.
            ADD_FAILURE() << "accepted";
        } catch (const pack::failure& f) {
            EXPECT_EQ(f.status, 2);
            EXPECT_NE(std::string(f.what()).find("see plovent-pack --help"), std::string::npos) << f.what();
        }
    }
}

}  // namespace
