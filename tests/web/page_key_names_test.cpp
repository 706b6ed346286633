// Keys as the page reports them (a keyboard event's key name and its
// modifiers), and the key codes the program sees for them through the
// core's extended-key table.
#include <gtest/gtest.h>

#include "animation/keys.h"
#include "platform/web/page_key_names.h"

namespace virtual_pc {
namespace {

// The key code the program's read_key gives for a pair.
int key_code_of(const pc_key& k) { return k.character != 0 ? k.character : extended_key_code(k.scan_code); }

TEST(PageKeyNames, GiveTheKeyCodesOfTheNativeBuild)
{
    key_modifiers none, shift, ctrl, alt;
    shift.shift = true;
    ctrl.ctrl = true;
    alt.alt = true;
    struct {
        const char* name;
        key_modifiers mods;
        int key_code;
    } cases[] = {
        {"Escape", none, 27},
        {"Enter", none, 13},
        {"Tab", none, 9},
        {"Backspace", none, 8},
        {"a", none, 'a'},
        {"A", shift, 'A'},  // Shift is in the character already
        {"!", shift, '!'},
        {"a", ctrl, 0x01},
        {"[", ctrl, 27},  // Ctrl-[ types the Escape character
        {"F1", none, 0x80},
        {"F10", none, 0x89},
        {"F1", shift, 0x90},
        {"F1", ctrl, 0xA0},
        {"F1", alt, 0xE0},
        {"ArrowUp", none, 0x8D},
        {"ArrowLeft", none, 0x8B},
        {"PageDown", none, 0x9C},
        {"Home", none, 0x8A},
        {"Delete", none, 0x9E},
        {"ArrowLeft", ctrl, 0xAB},
        {"x", alt, 0xD8},
        {"0", alt, 0xB0},
        {"\xC3\xA9", none, 0x82},  // é, a CP437 character with no key of its own
    };
    for (const auto& c : cases) {
        auto key = pc_key_of_page_key(c.name, c.mods);
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key_code_of(*key), c.key_code) << c.name;
    }
}

TEST(PageKeyNames, CtrlCIsTheBreak)
{
    key_modifiers ctrl;
    ctrl.ctrl = true;
    auto key = pc_key_of_page_key("c", ctrl);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(is_break_key(*key));
}

TEST(PageKeyNames, KeysThatGiveThePcNothing)
{
    for (const char* name : {"Shift", "Control", "Alt", "Meta", "CapsLock", "Dead", "Unidentified", "Process", "F0",
                             "F13", "F1x", ""})
        EXPECT_FALSE(pc_key_of_page_key(name, {}).has_value()) << '"' << name << '"';
}

}  // namespace
}  // namespace virtual_pc
