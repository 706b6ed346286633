// Which frame each panel holds at each step, how many cycles run for a loop
// count, and what the loop leaves alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "panels.h"

namespace {

using namespace plovent_test;

// The first screen presented once step `step` (counted from 0 over the
// whole run) has drawn: steps are three ticks, each drawing after its wait.
const screen_shot* screen_after_step(const run_result& r, int step)
{
    std::int64_t drawn = 3 * (step + 1);
    auto it = std::find_if(r.screens.begin(), r.screens.end(), [&](const screen_shot& s) { return s.tick >= drawn; });
    return it == r.screens.end() ? nullptr : &*it;
}

struct loop_case {
    const char* loops;
    int cycles;
    friend void PrintTo(const loop_case& c, std::ostream* os) { *os << "loops '" << c.loops << "'"; }
};

class AutoRun : public ::testing::TestWithParam<loop_case> {};

TEST_P(AutoRun, PlaysTheLoopCountOfCyclesWithTheSlowPanelOneFrameACycle)
{
    const loop_case c = GetParam();
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", c.loops}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    // 36 ticks a cycle, and no wait after the last copy.
    EXPECT_EQ(r.end_tick, 36 * c.cycles);

    const int steps = 12 * c.cycles;
    for (int step = 0; step < steps; ++step) {
        const screen_shot* s = screen_after_step(r, step);
        ASSERT_NE(s, nullptr) << "step " << step;
        int fast = step % 12;
        int slow = (step / 12) % 12;  // cycle c shows frame (c - 1) mod 12
        ASSERT_TRUE(panel_holds(*s, fast_panel_x, fast)) << "step " << step << ": fast panel is not frame " << fast;
        ASSERT_TRUE(panel_holds(*s, slow_panel_x, slow)) << "step " << step << ": slow panel is not frame " << slow;
    }
    if (steps == 0) {
        EXPECT_TRUE(panel_empty(r.last_picture(), fast_panel_x));
        EXPECT_TRUE(panel_empty(r.last_picture(), slow_panel_x));
    }
}

INSTANTIATE_TEST_SUITE_P(LoopCounts, AutoRun,
                         ::testing::Values(loop_case{"0", 0}, loop_case{"1", 1}, loop_case{"2x", 2},
                                           // the thirteenth cycle starts the slow panel again at frame 0
                                           loop_case{"13", 13},
                                           // modulo 65,536: both are 1
                                           loop_case{"65537", 1}, loop_case{"-65535", 1}),
                         [](const auto& info) {
                             std::string name = info.param.loops;
                             std::replace(name.begin(), name.end(), '-', 'm');
                             return "loops_" + name;
                         });

TEST(AutoRun, TheLoopLeavesEverythingOutsideThePanelsAlone)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "2", "Hello"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    ASSERT_FALSE(r.screens.empty());
    // The caption area as the band pass left it: the last screen before the
    // first frame is drawn, at tick 3.
    auto first_frame = std::find_if(r.screens.begin(), r.screens.end(), [](const screen_shot& s) { return s.tick >= 3; });
    ASSERT_NE(first_frame, r.screens.begin());
    const screen_shot& first = *(first_frame - 1);
    ASSERT_TRUE(panel_empty(first, fast_panel_x));
    for (auto it = first_frame; it != r.screens.end(); ++it) {
        const screen_shot& s = *it;
        ASSERT_TRUE(outside_panels_untouched(s)) << "tick " << s.tick;
        ASSERT_TRUE(std::equal(s.video.begin() + 120 * 320, s.video.end(), first.video.begin() + 120 * 320))
            << "rows 120 to 199 changed at tick " << s.tick;
    }
}

TEST(LoopCount, OnlyAKeyEndsARunWithANegativeCountOrWithoutAutoMode)
{
    struct {
        const char* mode;
        const char* loops;
    } cases[] = {{"a", "-1"}, {"A", "1"}, {"x", "0"}, {"", "3"}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string("mode '") + c.mode + "' loops " + c.loops);
        // Past thirteen cycles (468 ticks), then a key during a wait.
        run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, c.mode, c.loops}, .keys = {key('k', 500)}});
        EXPECT_EQ(r.exit_status, 1) << r.summary();
        EXPECT_EQ(r.end_tick, 501);
    }
}

TEST(LoopCount, AutoModeWithoutALoopCountPlaysTwelveCycles)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "auto"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    EXPECT_EQ(r.end_tick, 12 * 36);
    EXPECT_TRUE(panel_holds(r.last_picture(), slow_panel_x, 11));
}

TEST(Keys, AKeyDuringAWaitLetsThatStepDrawAndEndsBeforeTheNextWait)
{
    // Step 4 (0-based) polls at tick 12 and waits until 15; a key at tick
    // 13 is seen at step 5's poll, at tick 15.
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "5"}, .keys = {key('\x1b', 13)}});
    EXPECT_EQ(r.exit_status, 2) << r.summary();
    EXPECT_EQ(r.end_tick, 15);
    EXPECT_TRUE(panel_holds(r.last_picture(), fast_panel_x, 4));
    EXPECT_TRUE(panel_holds(r.last_picture(), slow_panel_x, 0));
}

}  // namespace
