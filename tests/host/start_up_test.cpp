// Whole runs through the start-up sequence: usage, memory, the picture file.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using namespace plovent_test;

const std::string usage_text =
    "Display must be on a IBM VGA(MCGA) or equivalent display.\r\n"
    "The file name to be written must be on the\r\n"
    "command line. The command line format is:\r\n"
    " <prog name> <picture name> <mode> <program loops> <Screen text>\r\n"
    "If mode is a, program will loop 12 times and end\r\n"
    "If loop number is not entered 12 are assumed\r\n"
    "On program exit env = ESC=2, K/B=1, Error=3, Loop cnt=0\r\n"
    "Version 6.0\r\n";

TEST(StartUp, AutoRunWithLoopCountZeroEndsAtOnce)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    EXPECT_EQ(r.modes, (std::vector<std::uint8_t>{3, 0x13, 3}));
}

TEST(StartUp, NoArgumentsShowsUsage)
{
    run_result r = run_plovent({});
    EXPECT_EQ(r.exit_status, 3) << r.summary();
    EXPECT_EQ(r.console, usage_text);
}

}  // namespace
