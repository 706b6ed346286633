// The services of the virtual PC on their own: teletype, clock, memory
// pool, files, line ends for host files, text for the terminal, settings.
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "animation/ticks.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/font/font_8x8.h"
#include "platform/virtual_pc/machine/console.h"
#include "platform/virtual_pc/machine/host_text_file.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/program/settings.h"
#include "platform/virtual_pc/services/bios_clock.h"
#include "platform/virtual_pc/services/bios_video.h"

namespace {

void fresh_machine(unsigned memory_kib = 640, std::int32_t start_tick = 1000)
{
    virtual_pc::machine_setup setup;
    setup.memory_kib = memory_kib;
    setup.clock = virtual_pc::clock_kind::virtual_ticks;
    setup.start_tick = start_tick;
    setup.console_fd = -1;
    virtual_pc::start_machine(std::move(setup));
}

// ---- teletype -------------------------------------------------------------

std::uint8_t screen_pixel(int x, int y) { return virtual_pc::address_space()[0xA0000 + y * 320 + x]; }

// The cell holds glyph c in colour 15 on 0.
bool cell_shows(int row, int column, std::uint8_t c)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = virtual_pc::font_8x8[c][y] & (0x80 >> x);
            if (screen_pixel(column * 8 + x, row * 8 + y) != (on ? 15 : 0)) return false;
        }
    return true;
}

bool cell_blank(int row, int column) { return cell_shows(row, column, ' '); }

void type(std::string_view text)
{
    for (char c : text) dos_console_out(c);
}

struct cursor_at {
    int row, column;
    bool operator==(const cursor_at&) const = default;
};
cursor_at cursor() { return {virtual_pc::page_cursor(0).row, virtual_pc::page_cursor(0).column}; }

class Teletype : public testing::Test {
protected:
    void SetUp() override
    {
        fresh_machine();
        bios_set_video_mode(0x13);
    }
};

TEST_F(Teletype, DrawsAtTheCursorAndMovesOn)
{
    bios_set_cursor(0, 15, 6);
    type("FA");
    EXPECT_TRUE(cell_shows(15, 6, 'F'));
    EXPECT_TRUE(cell_shows(15, 7, 'A'));
    EXPECT_TRUE(cell_blank(15, 8));
    EXPECT_EQ(cursor(), (cursor_at{15, 8}));
}

TEST_F(Teletype, ControlCharacters)
{
    struct control_case {
        const char* text;
        cursor_at after;
    };
    const control_case cases[] = {
        {"AB\r", {5, 0}},     // CR: column 0, same row
        {"AB\n", {6, 12}},    // LF: next row, same column
        {"AB\r\n", {6, 0}},
        {"AB\b", {5, 11}},    // BS: one column left
        {"\b\b", {5, 8}},
        {"\a", {5, 10}},      // BEL: nothing drawn, cursor stays
    };
    for (const control_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        SetUp();
        bios_set_cursor(0, 5, 10);
        type(c.text);
        EXPECT_EQ(cursor(), c.after);
        // Only the letters are drawn, never a control character.
        int drawn = 0;
        for (int row = 4; row <= 6; ++row)
            for (int column = 0; column < 40; ++column) drawn += cell_blank(row, column) ? 0 : 1;
        EXPECT_EQ(drawn, std::string(c.text).starts_with("AB") ? 2 : 0);
    }
    // BS stops at column 0.
    SetUp();
    bios_set_cursor(0, 3, 0);
    type("\b");
    EXPECT_EQ(cursor(), (cursor_at{3, 0}));
}

TEST_F(Teletype, BackspaceThenACharacterOverwrites)
{
    bios_set_cursor(0, 2, 0);
    type("AB\bC");
    EXPECT_TRUE(cell_shows(2, 0, 'A'));
    EXPECT_TRUE(cell_shows(2, 1, 'C'));
}

TEST_F(Teletype, WrapsAfterColumn39)
{
    bios_set_cursor(0, 10, 38);
    type("xyz");
    EXPECT_TRUE(cell_shows(10, 38, 'x'));
    EXPECT_TRUE(cell_shows(10, 39, 'y'));
    EXPECT_TRUE(cell_shows(11, 0, 'z'));
    EXPECT_EQ(cursor(), (cursor_at{11, 1}));
}

TEST_F(Teletype, LineFeedOnTheBottomRowScrollsUpOneTextRow)
{
    bios_set_cursor(0, 23, 0);
    type("top");
    bios_set_cursor(0, 24, 0);
    type("end\n");
    EXPECT_EQ(cursor(), (cursor_at{24, 3}));
    EXPECT_TRUE(cell_shows(22, 0, 't'));
    EXPECT_TRUE(cell_shows(23, 0, 'e'));
    for (int column = 0; column < 40; ++column) EXPECT_TRUE(cell_blank(24, column));
    // Writing past the last cell of the screen scrolls too.
    bios_set_cursor(0, 24, 39);
    type("!");
    EXPECT_EQ(cursor(), (cursor_at{24, 0}));
    EXPECT_TRUE(cell_shows(23, 39, '!'));
}

TEST_F(Teletype, ACursorOffTheGridDrawsNothingOutsideTheScreen)
{
    bios_set_cursor(0, 18, 255);  // a negative column's low byte
    type("AB");
    EXPECT_TRUE(cell_shows(19, 0, 'A'));
    EXPECT_TRUE(cell_shows(19, 1, 'B'));
    for (std::size_t at = 0xA0000 + 64000; at < 0xB0000; ++at) ASSERT_EQ(virtual_pc::address_space()[at], 0);
}

TEST(VideoMode, SwitchTo13hClearsVideoMemoryAndLoadsTheDefaultPalette)
{
    fresh_machine();
    bios_set_video_mode(0x13);
    virtual_pc::address_space()[0xA0000 + 1234] = 99;
    const std::uint8_t grey[3] = {1, 2, 3};
    bios_set_dac_block(0, 1, grey);
    bios_set_video_mode(0x13);
    EXPECT_EQ(screen_pixel(1234 % 320, 1234 / 320), 0);
    EXPECT_EQ(virtual_pc::vga_dac(), virtual_pc::vga_default_palette);
    EXPECT_EQ(bios_video_mode(), 0x13);
}

TEST(VideoMode, DefaultPaletteHasTheDocumentedColours)
{
    struct entry {
        int index;
        std::uint8_t r, g, b;
    };
    const entry entries[] = {
        {0, 0, 0, 0},      {1, 0, 0, 42},     {6, 42, 21, 0},    {7, 42, 42, 42},   {8, 21, 21, 21},
        {9, 21, 21, 63},   {14, 63, 63, 21},  {15, 63, 63, 63},  {16, 0, 0, 0},     {17, 5, 5, 5},
        {23, 24, 24, 24},  {30, 56, 56, 56},  {31, 63, 63, 63},  {32, 0, 0, 63},    {33, 16, 0, 63},
        {36, 63, 0, 63},   {40, 63, 0, 0},    {44, 63, 63, 0},   {48, 0, 63, 0},    {52, 0, 63, 63},
        {55, 0, 16, 63},   {56, 31, 31, 63},  {80, 45, 45, 63},  {104, 0, 0, 28},   {112, 28, 0, 0},
        {128, 14, 14, 28}, {152, 20, 20, 28}, {176, 0, 0, 16},   {200, 8, 8, 16},   {224, 11, 11, 16},
        {247, 11, 12, 16}, {248, 0, 0, 0},    {255, 0, 0, 0},
    };
    for (const entry& e : entries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(virtual_pc::vga_default_palette[e.index * 3], e.r);
        EXPECT_EQ(virtual_pc::vga_default_palette[e.index * 3 + 1], e.g);
        EXPECT_EQ(virtual_pc::vga_default_palette[e.index * 3 + 2], e.b);
    }
}

// ---- clock ----------------------------------------------------------------

TEST(VirtualClock, AWaitOfNTicksLastsNPlusOneTicksBackToBack)
{
    for (std::uint16_t n : {0, 1, 2, 5}) {
        SCOPED_TRACE(n);
        fresh_machine();
        for (int round = 0; round < 3; ++round) {
            std::int64_t before = virtual_pc::elapsed_ticks();
            wait_ticks(n);
            EXPECT_EQ(virtual_pc::elapsed_ticks() - before, n + 1);
        }
    }
}

TEST(VirtualClock, StartsAtTheGivenTickAndGoesBackToZeroAtMidnight)
{
    fresh_machine(640, 0x1800B0 - 2);
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 40 && seen.size() < 4; ++i) {
        std::int32_t t = bios_ticks();
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0x1800AE, 0x1800AF, 0, 1}));

    fresh_machine(640, 0x1800B0 - 1);
    wait_ticks(2);
    EXPECT_EQ(virtual_pc::elapsed_ticks(), 3);
}

TEST(RealClock, TickOfDayFromTheTimeOfDay)
{
    EXPECT_EQ(std::floor(virtual_pc::tick_of_day(0)), 0);
    EXPECT_EQ(std::floor(virtual_pc::tick_of_day(3600)), 65543);  // 3600 * 1,193,180 / 65,536 = 65,543.6
    EXPECT_EQ(std::floor(virtual_pc::tick_of_day(86399.99)), 0x1800AF);  // never reaches a full day
}

// ---- memory pool ----------------------------------------------------------

TEST(MemoryPool, GrantsWhatFitsAndRefusesTheRest)
{
    struct pool_case {
        unsigned kib;
        std::uint16_t paragraphs;
        bool granted;
    };
    const pool_case cases[] = {
        {640, 11520, true}, {640, 0x7FFF, true}, {640, 0x8000, false},  // 512 KiB free less a header
        {308, 11520, false}, {309, 11520, true}, {200, 4000, true},     {200, 11520, false},
        {0, 1, false},      {100, 1, false},
    };
    for (const pool_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kib << " KiB, " << c.paragraphs << " paragraphs");
        fresh_machine(c.kib);
        std::uint16_t segment = dos_allocate(c.paragraphs);
        EXPECT_EQ(segment != 0, c.granted);
    }
}

TEST(MemoryPool, BlocksDoNotOverlapAndStayBelowVideoMemory)
{
    fresh_machine(640);
    std::uint16_t a = dos_allocate(11520);
    std::uint16_t b = dos_allocate(4000);
    std::uint16_t c = dos_allocate(0x7FFF);  // more than is left
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_GE(b, a + 11520);
    EXPECT_LE(b + 4000, 0xA000);
    EXPECT_GE(a, 0x2000);  // above DOS and the program's own 64 KiB
}

// ---- files ----------------------------------------------------------------

TEST(Files, OpenReadsBytesUnchangedAndRefusesAFolder)
{
    fresh_machine();
    char name[] = "/tmp/plovent-files-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const char bytes[] = "a\r\n\x1a\0b";
    ASSERT_EQ(write(fd, bytes, 6), 6);
    close(fd);

    int16_t h = dos_open_read(name);
    EXPECT_GE(h, 5);
    char got[16] = {};
    EXPECT_EQ(dos_read(h, got, sizeof got), 6);
    EXPECT_EQ(std::string(got, 6), std::string(bytes, 6));
    EXPECT_EQ(dos_read(h, got, sizeof got), 0);
    int16_t second = dos_open_read(name);
    EXPECT_NE(second, h);
    dos_close(h);
    dos_close(second);
    EXPECT_EQ(dos_read(h, got, 1), -1);  // closed

    EXPECT_EQ(dos_open_read("/tmp"), -1);
    EXPECT_EQ(dos_open_read(""), -1);
    EXPECT_EQ(dos_open_read("/no/such/file"), -1);
    unlink(name);
}

// ---- text for host files and the terminal ---------------------------------

TEST(HostText, CarriageReturnLineFeedBecomesLineFeed)
{
    struct text_case {
        std::vector<std::string> writes;
        std::string file;
    };
    const text_case cases[] = {
        {{"one\r\ntwo\r\n"}, "one\ntwo\n"},
        {{"a\nb"}, "a\nb"},
        {{"\r\r\n"}, "\r\n"},
        {{"a\r", "\nb"}, "a\nb"},  // the pair split across two writes
        {{"a\r", "b"}, "a\rb"},
        {{"end\r"}, "end\r"},      // a CR held at the end is written at the finish
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        bool pending = false;
        std::string out;
        for (const std::string& w : c.writes) out += virtual_pc::host_text_file::to_host(w, pending);
        if (pending) out += '\r';
        EXPECT_EQ(out, c.file);
    }
}

// ---- settings -------------------------------------------------------------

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
