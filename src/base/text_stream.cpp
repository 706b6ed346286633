#include "base/text_stream.h"

#include "base/text.h"
#include "platform/dos_services.h"

namespace {

enum { buffer_size = 512 };

struct text_stream {
    bool is_device;
    uint16_t used;
    char buffer[buffer_size];
};

text_stream streams[2];  // standard output, standard error

text_stream& stream_for(int16_t handle) { return streams[handle == standard_error ? 1 : 0]; }

void flush(int16_t handle)
{
    text_stream& s = stream_for(handle);
    if (s.used != 0) dos_write(handle, s.buffer, s.used);
    s.used = 0;
}

void put(int16_t handle, char c)
{
    text_stream& s = stream_for(handle);
    if (s.used == buffer_size) flush(handle);
    s.buffer[s.used++] = c;
}

}  // namespace

void streams_init()
{
    streams[0].is_device = dos_is_device(standard_output);
    streams[1].is_device = dos_is_device(standard_error);
}

void stream_write(int16_t handle, const char* data, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        if (data[i] == '\n') put(handle, '\r');
        put(handle, data[i]);
    }
    if (stream_for(handle).is_device) flush(handle);
}

void stream_write_text(int16_t handle, const char* text)
{
    // A text longer than one write's count goes out in pieces.
    const uint16_t piece = 0x8000;
    uint16_t n;
    do {
        n = text_length(text, piece);
        stream_write(handle, text, n);
        text += n;
    } while (n == piece);
}

void streams_flush()
{
    flush(standard_output);
    flush(standard_error);
}
