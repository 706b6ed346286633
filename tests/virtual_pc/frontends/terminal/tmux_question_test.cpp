/*
 * Passes sample tmux replies to take_tmux_answer and checks what it fills in on a
 * terminal_identity. A reply holds the passthrough setting, the left and top place, and an
 * optional comma-separated list of client features. Passthrough is accepted only when the outer
 * terminal's pixel output is already known, so outer_pixels has to be set before the call.
 */
#include <gtest/gtest.h>

#include "platform/virtual_pc/frontends/terminal/tmux_question.h"

namespace virtual_pc {
namespace {

// What tmux display-message answers, as it fills in the identity.
TEST(TmuxQuestion, TheAnswerSaysPassthroughPlaceAndColour)
{
    // Features match by whole name: RGB and Tc count, RGBX and xTc do not. A bad place refuses the
    // entire answer, so with -3 even the RGB after it is ignored, while 70000 is a number and
    // becomes 65535.
    struct {
        const char* name;
        const char* answer;
        bool outer_has_pixels;
        bool passthrough;
        int left, top;
        bool direct_colour;
    } cases[] = {
        {"tmux in xterm", "0 0 0 256,bpaste,ccolour,clipboard,cstyle,extkeys,focus,margins,mouse,rectfill,RGB,strikethrough,title\n", false, false, 0, 0, true},
        {"tmux in kitty, passthrough on", "1 40 2 bpaste,ccolour,clipboard,cstyle,focus,title\n", true, true, 40, 2, false},
        {"passthrough all, Tc", "all 0 0 Tc\n", true, true, 0, 0, true},
        {"passthrough on, but the outer terminal's pixels are unknown", "on 0 0 \n", false, false, 0, 0, false},
        {"no client features (an older tmux)", "1 3 4\n", true, true, 3, 4, false},
        {"a feature only named alike", "0 0 0 RGBX,xTc\n", false, false, 0, 0, false},
        {"a place past any terminal is capped", "1 99999999999 70000 RGB\n", true, true, 65535, 65535, true},
        {"a place that is no number", "1 -3 4 RGB\n", true, false, 0, 0, false},
        {"garbage", "unknown option\n", true, false, 0, 0, false},
        {"nothing", "", true, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        terminal_identity id;
        id.multiplexer = terminal_multiplexer::tmux;
        if (c.outer_has_pixels) id.outer_pixels = terminal_pixels::kitty;
        take_tmux_answer(c.answer, id);
        EXPECT_EQ(id.passthrough_allowed, c.passthrough) << c.name;
        EXPECT_EQ(id.pane_left, c.left) << c.name;
        EXPECT_EQ(id.pane_top, c.top) << c.name;
        EXPECT_EQ(id.outer_direct_colour, c.direct_colour) << c.name;
    }
}

}  // namespace
}  // namespace virtual_pc
