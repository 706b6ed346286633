// INT 1Ah: the virtual clock's ticks and midnight, a wait's readings, and
// the real clock's tick of the day.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/ticks.h"
#include "fresh_machine.h"
#include "platform/bios_services.h"
#include "platform/virtual_pc/services/bios_clock.h"

namespace {

using plovent_test::fresh_machine;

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

    // A wait across midnight still ends at its third change, wherever in
    // it the count goes back to 0.
    for (std::int32_t before_midnight : {1, 2, 3}) {
        SCOPED_TRACE(before_midnight);
        fresh_machine(640, 0x1800B0 - before_midnight);
        wait_ticks(2);
        EXPECT_EQ(virtual_pc::elapsed_ticks(), 3);
    }
}

TEST(VirtualClock, AWaitsReadingPassesTheChangesToComeAtOnceButNotAcrossMidnight)
{
    fresh_machine(640, 1000);
    EXPECT_EQ(bios_ticks(), 1000);
    EXPECT_EQ(bios_ticks_waiting(3), 1003) << "one reading for the whole wait";
    EXPECT_EQ(bios_ticks_waiting(1), 1004);

    // The count stops at the day's last tick and at 0, since a caller
    // counts the going back to 0 as one change whatever the jump.
    fresh_machine(640, 0x1800B0 - 3);
    EXPECT_EQ(bios_ticks(), 0x1800AD);
    EXPECT_EQ(bios_ticks_waiting(3), 0x1800AF);
    EXPECT_EQ(bios_ticks_waiting(1), 0);
    EXPECT_EQ(bios_ticks_waiting(2), 2);
}

TEST(RealClock, TickOfDayFromTheTimeOfDay)
{
    EXPECT_EQ(std::floor(virtual_pc::tick_of_day(0)), 0);
    EXPECT_EQ(std::floor(virtual_pc::tick_of_day(3600)), 65543);  // 3600 * 1,193,180 / 65,536 = 65,543.6
    EXPECT_EQ(std::floor(virtual_pc::tick_of_day(86399.99)), 0x1800AF);  // never reaches a full day
}

}  // namespace
