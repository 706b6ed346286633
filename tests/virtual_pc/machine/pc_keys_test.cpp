// The PC pairs the front ends give, and through the core's extended-key
// table the key codes the program sees for them.
#include <gtest/gtest.h>

#include "animation/keys.h"
#include "platform/virtual_pc/machine/pc_keys.h"

namespace virtual_pc {
namespace {

// Each key goes through two steps: the pc_ functions turn it into a character and scan code pair,
// then extended_key_code turns the scan code into the program's key code.
TEST(PcKeys, ExtendedKeysGiveTheKeyCodesTheProgramExpects)
{
    key_modifiers none, shift, ctrl, alt;
    shift.shift = true;
    ctrl.ctrl = true;
    alt.alt = true;
    struct {
        const char* name;
        std::optional<pc_key> key;
        // 0 means the table has no code for the scan code. Ctrl+2 and F11 still give a pair, so it
        // is the second step that yields nothing for them.
        int key_code;
    } cases[] = {
        {"F1", pc_function_key(1, none), 0x80},
        {"F10", pc_function_key(10, none), 0x89},
        {"Shift+F1", pc_function_key(1, shift), 0x90},
        {"Ctrl+F1", pc_function_key(1, ctrl), 0xA0},
        {"Alt+F1", pc_function_key(1, alt), 0xE0},
        {"Alt+F10", pc_function_key(10, alt), 0xE9},
        {"Alt+W", pc_character_key('w', alt), 0xD7},
        {"Alt+X", pc_character_key('x', alt), 0xD8},
        {"Alt+M", pc_character_key('m', alt), 0xCD},
        {"Alt+L", pc_character_key('l', alt), 0xCC},
        {"Alt+0", pc_character_key('0', alt), 0xB0},
        {"Alt+1", pc_character_key('1', alt), 0xB1},
        {"Alt+minus", pc_character_key('-', alt), 0xBD},
        {"Alt+equals", pc_character_key('=', alt), 0xBE},
        {"Shift+Tab", pc_named_key(named_key::tab, shift), 0x8F},
        {"Home", pc_named_key(named_key::home, none), 0x8A},
        {"Up", pc_named_key(named_key::up, none), 0x8D},
        {"PgUp", pc_named_key(named_key::page_up, none), 0x9A},
        {"Del", pc_named_key(named_key::delete_key, none), 0x9E},
        {"Ctrl+Left", pc_named_key(named_key::left, ctrl), 0xAB},
        {"Ctrl+Right", pc_named_key(named_key::right, ctrl), 0xBB},
        {"Ctrl+End", pc_named_key(named_key::end, ctrl), 0xAC},
        {"Ctrl+PgDn", pc_named_key(named_key::page_down, ctrl), 0xBC},
        {"Ctrl+Home", pc_named_key(named_key::home, ctrl), 0xAA},
        {"Ctrl+PgUp", pc_named_key(named_key::page_up, ctrl), 0xBA},
        {"Ctrl+2", pc_character_key('2', ctrl), 0},
        {"F11 (beyond the table)", pc_function_key(11, none), 0},
    };
    for (const auto& c : cases) {
        // Stops the test here if there is no pair, because the lines below dereference the
        // optional.
        ASSERT_TRUE(c.key) << c.name;
        // Character 0 is how a PC marks an extended key; with another character the scan code
        // would not be what identifies it.
        EXPECT_EQ(c.key->character, 0) << c.name;
        EXPECT_EQ(extended_key_code(c.key->scan_code), c.key_code) << c.name;
    }
}

TEST(PcKeys, OrdinaryKeysKeepTheirCharacter)
{
    key_modifiers none, ctrl, alt;
    ctrl.ctrl = true;
    alt.alt = true;
    EXPECT_EQ(pc_named_key(named_key::escape, none), (pc_key{27, 0x01}));
    EXPECT_EQ(pc_named_key(named_key::enter, none), (pc_key{13, 0x1C}));
    EXPECT_EQ(pc_character_key('x', none), (pc_key{'x', 0x2D}));
    EXPECT_EQ(pc_character_key('?', none), (pc_key{'?', 0x35}));
    // Ctrl keeps the low five bits of the letter, 0x63 & 0x1F = 3, while the scan code stays that
    // of the C key.
    EXPECT_EQ(pc_character_key('c', ctrl), (pc_key{3, 0x2E}));
    EXPECT_TRUE(is_break_key(*pc_character_key('c', ctrl)));
    EXPECT_EQ(pc_character_key(0x82, none), (pc_key{0x82, 0}));  // é typed: no key of its own
    // An empty optional, unlike Ctrl+2 above, which gives a pair with character 0.
    EXPECT_FALSE(pc_character_key('1', ctrl));                    // the PC gives nothing
    // Alt takes the character away, 27 to 0, but leaves Escape's scan code 0x01, so the pair
    // becomes an extended key.
    EXPECT_EQ(pc_named_key(named_key::escape, alt), (pc_key{0, 0x01}));
}

}  // namespace
}  // namespace virtual_pc
