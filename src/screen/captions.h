// The three caption lines under the panels, and the band pass that colours
// them.
#pragma once
#include <stdint.h>

void set_cursor(int16_t row, int16_t column);

// The text column of a screen text of length characters: (38 - n) / 2,
// truncated toward zero, and 0 for 39 characters or more.
int16_t caption_column(uint16_t length);

// The most characters of screen text shown: 39 fit on one row from column 0
// without wrapping onto the row below.
enum { caption_max_length = 39 };

// Labels on text row 15, screen_text (or none, when null) centred on row 18,
// title on row 23, all through standard output.
void print_captions(const char* screen_text);

// Every non-zero pixel of each band of rows takes the band's index: rows 100
// to 138 red, 140 to 151 white, 152 to 159 red, 160 to 199 green.
void recolour_bands();
