/*
 * Drives kitty_placements with a small fixed picture and searches the bytes it appends to a frame.
 * The object remembers stored images between calls of show, so each test depends on the order of
 * its calls, starting with reset, whose argument turns tmux wrapping on.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/kitty_placements.h"

#include <gtest/gtest.h>

#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {
namespace {

// What the kitty encoder gives for a half: a cursor move and the image.
rendered_part kitty_picture()
{
    rendered_part p;
    p.bytes = "\x1b[1;1H\x1b_Ga=T,f=24,s=1,v=1,c=2,r=2,m=0;AAAA\x1b\\";
    // Differs from the move in bytes, so a test can tell which of the two positions was used.
    p.outer_move = "\x1b[3;4H";
    p.end_piece();
    return p;
}

std::size_t count(const std::string& text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(KittyPlacements, AFullStoreIsEmptiedOnceAndTheIdsGoOn)
{
    kitty_placements kitty;
    kitty.reset(false);
    std::string frame;
    // Each key is new, so each call stores one more image until the store is exactly full, with
    // nothing deleted yet.
    for (std::uint64_t key = 1; key <= kitty_stored_max; ++key)
        EXPECT_FALSE(kitty.show(frame, 0, key, kitty_picture(), 2, 2));
    EXPECT_EQ(count(frame, kitty_delete_all), 0u);

    // Cleared so that the counts below cover only what the next call writes.
    frame.clear();
    EXPECT_TRUE(kitty.show(frame, 0, 1000, kitty_picture(), 2, 2)) << "the other half's image went too";
    EXPECT_EQ(count(frame, kitty_delete_all), 1u);
    EXPECT_NE(frame.find("i=65,q=2,a=T"), std::string::npos) << "ids are not used twice";

    // A picture stored before the store was emptied is sent again whole.
    frame.clear();
    EXPECT_FALSE(kitty.show(frame, 1, 1, kitty_picture(), 2, 2));
    EXPECT_NE(frame.find("a=T"), std::string::npos);
    EXPECT_EQ(frame.find("a=p"), std::string::npos);
}

TEST(KittyPlacements, ThroughTmuxEveryCommandIsWrappedAtTheOuterCursor)
{
    kitty_placements kitty;
    kitty.reset(true);
    std::string frame;
    kitty.show(frame, 0, 7, kitty_picture(), 2, 2);
    kitty.show(frame, 0, 8, kitty_picture(), 2, 2);
    // Key 7 is still stored as image 1, so this call sends a placement (a=p) instead of the
    // pixels.
    kitty.show(frame, 0, 7, kitty_picture(), 2, 2);
    kitty.forget_all(frame);
    // The shorter pattern also matches inside the doubled one, so the counts agree only when each
    // command has its ESC doubled.
    EXPECT_EQ(count(frame, "\x1b_G"), count(frame, "\x1b\x1b_G")) << "no bare command reaches tmux";
    EXPECT_EQ(count(frame, "\x1bPtmux;"), 6u);  // 2 images, 1 placement, 2 deletes of placements, 1 of all
    EXPECT_NE(frame.find(passed_through("\x1b[3;4H\x1b_Ga=p,i=1,c=2,r=2,q=2\x1b\\")), std::string::npos);
    EXPECT_FALSE(kitty.any_stored());
}

}  // namespace
}  // namespace virtual_pc
