#include <gtest/gtest.h>

#include <map>

#include "animation/keys.h"

namespace {

// The table built again from its rules, independently of the way the core
// writes it down.
std::map<int, int> expected_table()
{
    std::map<int, int> t;
    for (int i = 0; i < 10; ++i) {
        t[0x3B + i] = 0x80 + i;  // F1-F10
        t[0x54 + i] = 0x90 + i;  // Shift
        t[0x5E + i] = 0xA0 + i;  // Ctrl
        t[0x68 + i] = 0xE0 + i;  // Alt
    }
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int first_scan[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i] != 0; ++i) t[first_scan[r] + i] = rows[r][i] | 0x80;
    const char* digits = "1234567890";
    for (int i = 0; i < 10; ++i) t[0x78 + i] = digits[i] | 0x80;
    const int singles[][2] = {{0x0F, 0x8F}, {0x47, 0x8A}, {0x48, 0x8D}, {0x49, 0x9A}, {0x4B, 0x8B},
                              {0x4D, 0x9B}, {0x4F, 0x8C}, {0x50, 0x8E}, {0x51, 0x9C}, {0x52, 0x9D},
                              {0x53, 0x9E}, {0x72, 0xAE}, {0x73, 0xAB}, {0x74, 0xBB}, {0x75, 0xAC},
                              {0x76, 0xBC}, {0x77, 0xAA}, {0x82, 0xBD}, {0x83, 0xBE}, {0x84, 0xBA}};
    for (auto& s : singles) t[s[0]] = s[1];
    return t;
}

TEST(ExtendedKeyTable, MatchesItsRulesForEveryScanCode)
{
    auto expected = expected_table();
    ASSERT_EQ(expected.size(), 96u);
    for (int scan = 0; scan < 0x90; ++scan) {
        int want = expected.count(scan) ? expected[scan] : 0;
        EXPECT_EQ(extended_key_code((uint8_t)scan), want) << std::hex << "scan 0x" << scan;
    }
}

TEST(ExtendedKeyTable, NamedKeys)
{
    struct {
        uint8_t scan;
        uint8_t code;
    } keys[] = {{0x3B, 0x80}, {0x54, 0x90}, {0x5E, 0xA0}, {0x68, 0xE0}, {0x11, 0xD7},
                {0x2D, 0xD8}, {0x81, 0xB0}, {0x84, 0xBA}, {0x03, 0x00}};
    for (auto k : keys) EXPECT_EQ(extended_key_code(k.scan), k.code) << std::hex << int(k.scan);
}

TEST(ExtendedKeyTable, NoScanCodeGivesEscape)
{
    // Only the Escape character itself may end a run with status 2, so no
    // scan code, in the table or past its end, may give 27.
    for (int scan = 0; scan < 256; ++scan) EXPECT_NE(extended_key_code((uint8_t)scan), key_escape) << scan;
    for (int scan = 0x90; scan < 256; ++scan) EXPECT_EQ(extended_key_code((uint8_t)scan), 0) << scan;
}

}  // namespace
