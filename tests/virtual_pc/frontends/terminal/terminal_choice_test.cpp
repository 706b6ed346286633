/*
 * Checks how a terminal's output is chosen, from plain values built here, so no case needs a real
 * terminal. Small builders fill the two inputs, what the terminal answered and what its
 * environment says of it, and a table pairs them with an optional override and the choice expected
 * from choose_terminal_output. A second test covers parse_terminal_pixels, which turns a word into
 * that same optional override.
 */
#include <gtest/gtest.h>

#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {
namespace {

// Marks the terminal as having answered, even when it has no sixels. The -1 defaults stand for
// register counts that were not given, and the rows that leave them so expect 256 registers.
terminal_answers attributes(bool sixels, int registers = -1, int registers_max = -1, const char* version = "")
{
    terminal_answers a;
    a.answered = true;
    a.sixels = sixels;
    a.sixel_registers = registers;
    a.sixel_registers_max = registers_max;
    a.version = version;
    return a;
}

// A read_back of 1 means the colour came back intact and 0 that it came back changed. The struct's
// default must differ from 0: XTerm(379) is expected to have truecolor through attributes(), but
// only 256 colours through direct(0).
terminal_answers direct(int read_back, const char* version = "")
{
    terminal_answers a = attributes(false, -1, -1, version);
    a.direct_colour = read_back;
    return a;
}

// The terminfo count alone does not settle the colours: with 8, "xterm" is expected to get 256 and
// "linux" 16. A count of -1 goes with names that have none to offer.
terminal_identity named(const char* term, int terminfo_colours, const char* colorterm = "")
{
    terminal_identity id;
    id.term = term;
    id.term_colours = terminfo_colours;
    id.colorterm = colorterm;
    return id;
}

TEST(TerminalChoice, ChoosesFromTheEnvironmentTheAnswersAndTheOverride)
{
    // Left as constructed, so the identity has to decide alone. With it mlterm_by_name gets
    // sixels; with attributes(false), an answer that denies them, the same identity gets symbols.
    terminal_answers silent;
    terminal_answers kitty_answer = attributes(false, -1, -1, "kitty(0.26.5)");
    kitty_answer.kitty_images = true;

    terminal_identity kitty_by_name = named("xterm-kitty", 256);
    kitty_by_name.has_kitty = true;
    terminal_identity mlterm_by_name = named("mlterm", 8);
    mlterm_by_name.has_sixels = true;
    terminal_identity iterm = named("xterm-256color", 256);
    iterm.has_iterm = true;
    terminal_identity tmux_plain = named("screen", 8);
    tmux_plain.multiplexer = terminal_multiplexer::tmux;
    // This is a copy, so the multiplexer must be set on tmux_plain before it is taken, and the RGB
    // flag set next does not reach the plain case.
    terminal_identity tmux_rgb = tmux_plain;
    tmux_rgb.outer_direct_colour = true;
    terminal_identity tmux_in_kitty = tmux_plain;
    tmux_in_kitty.outer_pixels = terminal_pixels::kitty;
    tmux_in_kitty.passthrough_allowed = true;
    terminal_identity tmux_kitty_closed = tmux_in_kitty;
    // Only this flag differs from tmux_in_kitty, and it alone turns the expected output from kitty
    // images to symbols.
    tmux_kitty_closed.passthrough_allowed = false;
    terminal_identity screen = named("screen", 8);
    screen.multiplexer = terminal_multiplexer::screen;

    using P = terminal_pixels;
    using C = terminal_colours;
    // Rows are filled by position, so a field added or moved here means changing every row to
    // match.
    struct {
        const char* name;
        terminal_identity id;
        terminal_answers answers;
        // Empty leaves the choice to the identity and the answers. A value beats both: symbols win
        // over a sixel answer, and sixels are used on a silent "dumb".
        std::optional<terminal_pixels> forced;
        P pixels;
        C colours;
        // With 16 in use and 1024 allowed, 256 is expected along with a raise; with 16 of 16, the
        // count stays 16 and the colours drop to 16 too.
        int registers;
        bool raise, passthrough;
    } cases[] = {
        {"TERM=xterm, terminfo 8: 256 colours", named("xterm", 8), attributes(false), {}, P::symbols, C::indexed_256, 256, false, false},
        {"TERM=screen, silent", named("screen", 8), silent, {}, P::symbols, C::indexed_256, 256, false, false},
        {"an unknown name, silent: 16", named("dumb", -1), silent, {}, P::symbols, C::indexed_16, 256, false, false},
        {"the Linux console: 16", named("linux", 8), attributes(false), {}, P::symbols, C::indexed_16, 256, false, false},
        {"a version answer means a modern terminal", named("vt220", 8), attributes(false, -1, -1, "Foo(1)"), {}, P::symbols, C::indexed_256, 256, false, false},
        {"COLORTERM truecolor", named("xterm-256color", 256, "truecolor"), silent, {}, P::symbols, C::truecolor, 256, false, false},
        {"COLORTERM 24bit", named("xterm", 8, "24bit"), silent, {}, P::symbols, C::truecolor, 256, false, false},
        {"xterm -ti vt340: sixels found by the attributes, 24-bit colour by its version", named("xterm", 8), attributes(true, 1024, 1024, "XTerm(379)"), {}, P::sixels, C::truecolor, 256, false, false},
        {"an xterm before direct colour: 256", named("xterm", 8), attributes(false, -1, -1, "XTerm(330)"), {}, P::symbols, C::indexed_256, 256, false, false},
        {"24-bit colour read back", named("xterm", 8), direct(1), {}, P::symbols, C::truecolor, 256, false, false},
        {"a colour read back changed outweighs the name", named("xterm", 8), direct(0, "XTerm(379)"), {}, P::symbols, C::indexed_256, 256, false, false},
        {"COLORTERM outweighs the read back", named("xterm", 8, "truecolor"), direct(0), {}, P::symbols, C::truecolor, 256, false, false},
        {"tmux whose client has RGB", tmux_rgb, attributes(false), {}, P::symbols, C::truecolor, 256, false, false},
        {"16 registers in use, 1024 allowed: raised", named("xterm", 8), attributes(true, 16, 1024), {}, P::sixels, C::indexed_256, 256, true, false},
        {"16 registers, no more allowed: 16", named("vt340", -1), attributes(true, 16, 16), {}, P::sixels, C::indexed_16, 16, false, false},
        {"mlterm by name, silent", mlterm_by_name, silent, {}, P::sixels, C::indexed_256, 256, false, false},
        {"mlterm by name, answers without sixels", mlterm_by_name, attributes(false), {}, P::symbols, C::indexed_256, 256, false, false},
        {"kitty by its answer", named("xterm-256color", 256), kitty_answer, {}, P::kitty, C::truecolor, 256, false, false},
        {"kitty by name, silent", kitty_by_name, silent, {}, P::kitty, C::indexed_256, 256, false, false},
        {"kitty by name, answers without images", kitty_by_name, attributes(false), {}, P::symbols, C::indexed_256, 256, false, false},
        {"iTerm2 by name", iterm, attributes(true), {}, P::iterm, C::indexed_256, 256, false, false},
        {"tmux: symbols", tmux_plain, attributes(false, -1, -1, "tmux 3.3a"), {}, P::symbols, C::indexed_256, 256, false, false},
        {"tmux passing through to kitty", tmux_in_kitty, attributes(false), {}, P::kitty, C::indexed_256, 256, false, true},
        {"tmux in kitty, passthrough off", tmux_kitty_closed, attributes(false), {}, P::symbols, C::indexed_256, 256, false, false},
        {"tmux with sixels forced: wrapped", tmux_plain, attributes(false), P::sixels, P::sixels, C::indexed_256, 256, false, true},
        {"screen never gets pixels", screen, attributes(true), {}, P::symbols, C::indexed_256, 256, false, false},
        {"the override wins", named("xterm", 8), attributes(true), P::symbols, P::symbols, C::indexed_256, 256, false, false},
        {"sixels forced on a silent terminal", named("dumb", -1), silent, P::sixels, P::sixels, C::indexed_16, 256, false, false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
    // which row failed.
    for (const auto& c : cases) {
        terminal_choice got = choose_terminal_output(c.id, c.answers, c.forced);
        EXPECT_EQ(got.pixels, c.pixels) << c.name;
        EXPECT_EQ(got.colours, c.colours) << c.name;
        EXPECT_EQ(got.sixel_registers, c.registers) << c.name;
        EXPECT_EQ(got.raise_registers, c.raise) << c.name;
        EXPECT_EQ(got.passthrough, c.passthrough) << c.name;
    }
}

TEST(TerminalChoice, TheOverrideWords)
{
    // Shared by all the words, so each parse must replace what the previous one left.
    std::optional<terminal_pixels> out;
    // The return value says whether the word is known, and the optional whether it forces
    // anything: "auto" is accepted yet leaves it empty.
    for (auto [word, expected] : std::initializer_list<std::pair<const char*, std::optional<terminal_pixels>>>{
             {"", std::nullopt}, {"auto", std::nullopt}, {"kitty", terminal_pixels::kitty},
             {"iterm2", terminal_pixels::iterm}, {"sixel", terminal_pixels::sixels}, {"symbols", terminal_pixels::symbols}}) {
        EXPECT_TRUE(parse_terminal_pixels(word, out)) << word;
        EXPECT_EQ(out, expected) << word;
    }
    // An unknown word is told apart by the return value alone; what out holds afterwards is not
    // checked.
    EXPECT_FALSE(parse_terminal_pixels("ascii", out));
}

}  // namespace
}  // namespace virtual_pc
