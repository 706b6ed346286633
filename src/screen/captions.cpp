#include "screen/captions.h"

#include "base/text.h"
#include "base/text_stream.h"
#include "platform/bios_services.h"
#include "platform/far_memory.h"
#include "screen/video_mode.h"

namespace {

const char label_line[] = "      FAST                SLOW\n";
const char title_line[] = "Plovent Quirasette\n";

struct colour_band {
    uint16_t start;  // byte offset in video memory, included
    uint16_t end;    // excluded
    uint8_t index;
};

// 320 bytes a row. Rows 0 to 99 and row 139 are left alone.
const colour_band bands[4] = {
    {32000, 44480, palette_red},    // rows 100 to 138: the label line
    {44800, 48640, palette_white},  // rows 140 to 151: the screen text
    {48640, 51200, palette_red},    // rows 152 to 159
    {51200, 64000, palette_green},  // rows 160 to 199: the title line
};

}  // namespace

void set_cursor(int16_t row, int16_t column) { bios_set_cursor(0, (uint8_t)row, (uint8_t)column); }

int16_t caption_column(uint16_t length)
{
    // A longer text would give a negative column, which the BIOS takes as
    // 255, 254, ...: clamp it so the text starts at the left edge instead.
    if (length >= caption_max_length) return 0;
    return (int16_t)((38 - (int16_t)length) / 2);
}

void print_captions(const char* screen_text)
{
    set_cursor(15, 0);
    stream_write_text(standard_output, label_line);
    if (screen_text != 0) {
        // Only its first characters are shown: counting stops past them.
        uint16_t n = text_length(screen_text, caption_max_length + 1);
        set_cursor(18, caption_column(n));
        stream_write(standard_output, screen_text, n > caption_max_length ? (uint16_t)caption_max_length : n);
    }
    set_cursor(23, 12);
    stream_write_text(standard_output, title_line);
}

void recolour_bands()
{
    far_ptr screen = video_memory();
    for (const colour_band& band : bands) {
        for (uint16_t offset = band.start; offset < band.end; ++offset) {
            far_ptr p = far_address(screen.segment, offset);
            if (far_read_byte(p) != 0) far_write_byte(p, band.index);
        }
    }
}
