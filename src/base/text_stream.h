// Standard output and standard error as DOS text streams: each line feed goes
// out as carriage return and line feed. A stream on a character device (the
// console) is written through on every call, so text is on the screen before
// the call returns; a stream on a file waits in a 512-byte buffer until the
// buffer fills or the program ends.
#pragma once
#include <stdint.h>

#include "platform/dos_services.h"  // the standard handles

// Asks DOS (4400h) once whether each stream is a device.
void streams_init();

void stream_write(int16_t handle, const char* data, uint16_t count);
void stream_write_text(int16_t handle, const char* text);  // up to its 0

// Writes out what the buffered streams hold; done once, at the end.
void streams_flush();
