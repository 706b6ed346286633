/*
 * Checks how SDL key presses and typed text become PC keys, each a pair of character and scan
 * code. pc_key_for_press settles the keys that type no text and reports the break; for a key that
 * types a character it sets types_text and gives no key. pc_keys_for_text then makes the keys from
 * the UTF-8 text, so a character does not arrive by both ways.
 */
#include <gtest/gtest.h>

#include "animation/keys.h"
#include "platform/virtual_pc/frontends/window/sdl_keys.h"

namespace virtual_pc {
namespace {

TEST(WindowKeys, PressesGiveThePcPairs)
{
    // Character 0 means the scan code alone tells the key, and modifiers can change that code: F1
    // is 0x3B, but 0x54 with Shift. Ctrl+A keeps the 0x1E of its key and changes the character to
    // 1.
    struct {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        pc_key expected;
    } cases[] = {
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, {27, 0x01}},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, {13, 0x1C}},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, {13, 0x1C}},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, {0, 0x3B}},
        {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, {0, 0x54}},
        {"Ctrl+F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL, {0, 0x62}},
        {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, {0, 0x71}},
        {"Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, {0, 0x2D}},
        {"Alt+2", SDL_SCANCODE_2, SDLK_2, KMOD_LALT, {0, 0x79}},
        {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, {1, 0x1E}},
        {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, {0, 0x0F}},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, {0, 0x73}},
        {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL, {0, 0x84}},
        {"keypad 8 without Num Lock is Up", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, {0, 0x48}},
    };
    for (const auto& c : cases) {
        sdl_press_result r = pc_key_for_press(c.scancode, c.sym, c.mod);
        // Stops the test when there is no key, since the next check dereferences it.
        ASSERT_TRUE(r.key) << c.name;
        EXPECT_EQ(*r.key, c.expected) << c.name;
        EXPECT_FALSE(r.types_text) << c.name;
        EXPECT_FALSE(r.is_break) << c.name;
    }
}

TEST(WindowKeys, CtrlCAndCtrlBreakAreTheBreakAndCharactersComeAsText)
{
    EXPECT_TRUE(pc_key_for_press(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL).is_break);
    EXPECT_TRUE(pc_key_for_press(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL).is_break);
    EXPECT_FALSE(pc_key_for_press(SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0).is_break);
    // The break comes through is_break alone, unlike Ctrl+A, which gives a key with character 1.
    EXPECT_FALSE(pc_key_for_press(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL).key);

    sdl_press_result x = pc_key_for_press(SDL_SCANCODE_X, SDLK_x, KMOD_LSHIFT);
    EXPECT_TRUE(x.types_text);
    EXPECT_FALSE(x.key);
    // Num Lock decides the way taken: with it keypad 8 comes as text, without it the same key is
    // Up, 0x48.
    EXPECT_TRUE(pc_key_for_press(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM).types_text);

    EXPECT_EQ(pc_keys_for_text("X"), (std::vector<pc_key>{{'X', 0x2D}}));
    EXPECT_EQ(pc_keys_for_text("a1"), (std::vector<pc_key>{{'a', 0x1E}, {'1', 0x02}}));
}

// Every character typed is a key, even with no CP437 form; text that is
// not strict UTF-8 never passes as the character it spells.
TEST(WindowKeys, TypedTextGivesOneKeyPerCharacter)
{
    // Malformed text gives one unknown_key for each byte: two for C0 AF, three for ED A0 80. The
    // euro sign is also three bytes but valid, so it gives one. The emoji's literal is split
    // before b, which would otherwise be read as another digit of the hex escape.
    struct {
        const char* name;
        const char* text;
        std::vector<pc_key> expected;
    } cases[] = {
        {"e acute", "\xc3\xa9", {{0x82, 0}}},
        {"euro sign", "\xe2\x82\xac", {unknown_key}},
        {"emoji between letters", "a\xf0\x9f\x98\x80" "b", {{'a', 0x1E}, unknown_key, {'b', 0x30}}},
        {"heart, whose CP437 form is the break character", "\xe2\x99\xa5", {unknown_key}},
        {"overlong slash", "\xc0\xaf", {unknown_key, unknown_key}},
        {"surrogate", "\xed\xa0\x80", {unknown_key, unknown_key, unknown_key}},
        {"cut character", "\xe2\x82", {unknown_key, unknown_key}},
    };
    for (const auto& c : cases) EXPECT_EQ(pc_keys_for_text(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace virtual_pc
