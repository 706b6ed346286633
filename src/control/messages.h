// The program's messages.
#pragma once
#include <stdint.h>

// The eight usage lines, through direct console output, one character at a
// time; each line carries its own CR LF.
void show_usage();

// Standard output, with a newline.
void report_memory_too_small();

// Standard error: Can't open "NAME" for input
void report_cannot_open(const char* name);

// Standard error, one line: the picture file holds fewer bytes than the
// twelve frames need, or a read failed.
void report_short_file(const char* name, int32_t bytes_held, int32_t bytes_needed);
void report_read_error(const char* name);
