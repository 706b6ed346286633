#include <gtest/gtest.h>

#include "base/text.h"
#include "control/decimal.h"

namespace {

struct decimal_case {
    const char* text;
    bool converts;
    int16_t value;
    friend void PrintTo(const decimal_case& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }
};

class LoopCountConversion : public ::testing::TestWithParam<decimal_case> {};

TEST_P(LoopCountConversion, ReadsLikePercentD)
{
    int16_t value = 12;
    EXPECT_EQ(parse_decimal(GetParam().text, &value), GetParam().converts) << GetParam().text;
    EXPECT_EQ(value, GetParam().converts ? GetParam().value : 12) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopCountConversion,
    ::testing::Values(decimal_case{"3", true, 3}, decimal_case{"5x", true, 5}, decimal_case{"x5", false, 0},
                      decimal_case{"-", false, 0}, decimal_case{"+", false, 0}, decimal_case{"", false, 0},
                      decimal_case{"-3", true, -3}, decimal_case{"+7", true, 7}, decimal_case{" 8", true, 8},
                      decimal_case{"\t\n\v\f\r 9", true, 9}, decimal_case{"0", true, 0},
                      decimal_case{"007", true, 7}, decimal_case{"+-1", false, 0}, decimal_case{"- 1", false, 0},
                      decimal_case{"70000", true, 4464}, decimal_case{"40000", true, -25536},
                      decimal_case{"65536", true, 0}, decimal_case{"-32768", true, -32768},
                      decimal_case{"-70000", true, -4464},
                      // far past 32 bits: only the value modulo 65,536 counts
                      decimal_case{"99999999999999999999", true, -1}));

TEST(FormatDecimal, WritesSignedValues)
{
    char out[12];
    EXPECT_STREQ(format_decimal(0, out), "0");
    EXPECT_STREQ(format_decimal(184320, out), "184320");
    EXPECT_STREQ(format_decimal(-7, out), "-7");
    EXPECT_STREQ(format_decimal(-2147483647 - 1, out), "-2147483648");
}

}  // namespace
