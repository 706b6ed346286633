// The PC BIOS services the program uses: INT 10h video and INT 1Ah time of
// day. None of them reports an error.
#pragma once
#include <stdint.h>

// INT 10h AH=0Fh get current video mode: the mode byte (AL).
uint8_t bios_video_mode();

// INT 10h AH=00h set video mode. Switching to mode 13h clears the 64,000
// bytes of video memory to 0 and loads the default palette into all 256 DAC
// registers.
void bios_set_video_mode(uint8_t mode);

// The VGA DAC: 256 colour registers of three bytes each.
enum { dac_register_count = 256, dac_bytes = dac_register_count * 3 };

// INT 10h AX=1012h set block of DAC registers: count registers from first,
// three bytes (red, green, blue, each 0 to 63) per register.
void bios_set_dac_block(uint16_t first, uint16_t count, const uint8_t* rgb);

// INT 10h AH=02h set cursor position on page, at row and column.
void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column);

// INT 1Ah AH=00h read system clock counter: ticks since midnight (CX:DX),
// 1,193,180 / 65,536 (about 18.2) a second, 1,573,040 (1800B0h) a day, back
// to 0 at midnight.
int32_t bios_ticks();

// The same reading, taken by a wait that ends once the count has changed
// changes_to_come more times after the previous reading. It tells the
// platform how long the wait still is: where the count has not changed
// since the previous reading, a host may let the time pass until those
// changes are due (or until midnight, when the count goes back to 0,
// whichever comes first) and answer then, instead of at every tick. The
// PC cannot sleep past the timer's next interrupt, so there it is an
// ordinary reading.
int32_t bios_ticks_waiting(uint32_t changes_to_come);
