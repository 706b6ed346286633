#include "animation/keys.h"

#include "base/program_values.h"
#include "platform/dos_services.h"

namespace {

// Indexed by the IBM PC scan code of an extended key, 00h to 8Fh. Alt+letter
// and Alt+digit give the upper-case letter or the digit with bit 7 set. No
// entry is 27, so only the Escape character itself ends with status 2.
// clang-format off
const uint8_t extended_key_table[0x90] = {
    // 00h-0Eh: none; 0Fh Shift+Tab
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8F,
    // 10h-19h Alt+Q W E R T Y U I O P; 1Ah-1Dh none; 1Eh-1Fh Alt+A S
    0xD1, 0xD7, 0xC5, 0xD2, 0xD4, 0xD9, 0xD5, 0xC9, 0xCF, 0xD0, 0, 0, 0, 0, 0xC1, 0xD3,
    // 20h-26h Alt+D F G H J K L; 27h-2Bh none; 2Ch-2Fh Alt+Z X C V
    0xC4, 0xC6, 0xC7, 0xC8, 0xCA, 0xCB, 0xCC, 0, 0, 0, 0, 0, 0xDA, 0xD8, 0xC3, 0xD6,
    // 30h-32h Alt+B N M; 33h-3Ah none; 3Bh-3Fh F1 to F5
    0xC2, 0xCE, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x81, 0x82, 0x83, 0x84,
    // 40h-44h F6 to F10; 45h-46h none; 47h Home, 48h Up, 49h PgUp, 4Ah none,
    // 4Bh Left, 4Ch none, 4Dh Right, 4Eh none, 4Fh End
    0x85, 0x86, 0x87, 0x88, 0x89, 0, 0, 0x8A, 0x8D, 0x9A, 0, 0x8B, 0, 0x9B, 0, 0x8C,
    // 50h Down, 51h PgDn, 52h Ins, 53h Del; 54h-5Dh Shift+F1 to F10;
    // 5Eh-5Fh Ctrl+F1, F2
    0x8E, 0x9C, 0x9D, 0x9E, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA0, 0xA1,
    // 60h-67h Ctrl+F3 to F10; 68h-6Fh Alt+F1 to F8
    0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    // 70h-71h Alt+F9, F10; 72h Ctrl+PrtSc, 73h Ctrl+Left, 74h Ctrl+Right,
    // 75h Ctrl+End, 76h Ctrl+PgDn, 77h Ctrl+Home; 78h-7Fh Alt+1 to 8
    0xE8, 0xE9, 0xAE, 0xAB, 0xBB, 0xAC, 0xBC, 0xAA, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8,
    // 80h-81h Alt+9, 0; 82h Alt+minus, 83h Alt+equals, 84h Ctrl+PgUp;
    // 85h-8Fh none
    0xB9, 0xB0, 0xBD, 0xBE, 0xBA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

}  // namespace

uint16_t key_waiting() { return dos_input_status(); }

uint8_t extended_key_code(uint8_t scan_code)
{
    return scan_code < sizeof extended_key_table ? extended_key_table[scan_code] : 0;
}

uint16_t read_key()
{
    uint8_t c = dos_read_char_echo();
    if (c != 0) return c;
    return extended_key_code(dos_read_char());
}

uint16_t on_key()
{
    exit_status = read_key() == key_escape ? exit_escape : exit_key;
    return 255;
}
