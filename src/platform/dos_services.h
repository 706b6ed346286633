// The MS-DOS services the program uses (INT 21h, INT 23h). One function per
// DOS function; the DOS backend makes the real calls, the host backend is a
// virtual PC that behaves the same way as seen from the program.
#pragma once
#include <stdint.h>

// The handles DOS opens for every program: 1 standard output, 2 standard
// error.
enum { standard_output = 1, standard_error = 2 };

// The statuses the program ends with, as 4Ch hands them to its parent (the
// ERRORLEVEL of a batch file).
enum {
    exit_loop_count_reached = 0,
    exit_key = 1,  // a key other than Escape, or Ctrl-C / Ctrl-Break
    exit_escape = 2,
    exit_error = 3,
};

// 48h allocate memory: paragraphs of 16 bytes. Returns the segment of the new
// block, or 0 when DOS refuses (the largest free block it reports is ignored).
uint16_t dos_allocate(uint16_t paragraphs);

// 3Dh open existing file, access code 0 (read only). Returns the handle, or
// -1 when the open fails.
int16_t dos_open_read(const char* name);

// 3Fh read from file or device, no translation. Returns the number of bytes
// delivered (0 at end of file), or -1 when DOS reports an error.
int16_t dos_read(int16_t handle, void* buffer, uint16_t count);

// 3Eh close file.
void dos_close(int16_t handle);

// 40h write to file or device: the bytes go out exactly as given.
void dos_write(int16_t handle, const char* data, uint16_t count);

// 4400h get device information: true when the handle is a character device
// (bit 7 of DX), such as the console.
bool dos_is_device(int16_t handle);

// 06h direct console output: one character, untranslated, no Ctrl-C test.
void dos_console_out(char c);

// 0Bh check standard input status: 0FFh when a character is waiting, else 0.
// Runs the break handler when Ctrl-C or Ctrl-Break was pressed.
uint8_t dos_input_status();

// 01h read character from standard input with echo to standard output.
// 0 for a key that has only a scan code; the next 08h call returns it.
uint8_t dos_read_char_echo();

// 08h read character from standard input without echo.
uint8_t dos_read_char();

// 35h/25h with AL = 23h: keeps the old INT 23h vector and installs handler.
// When DOS meets Ctrl-C or Ctrl-Break inside 01h, 08h or 0Bh, the previous
// vector is put back (a second Ctrl-C goes to it) and handler runs; it must
// never return.
void dos_set_break_handler(void (*handler)(int));

// 4Ch terminate with return code. Files still open are closed by DOS.
[[noreturn]] void dos_terminate(uint8_t status);
