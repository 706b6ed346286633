#include "platform/dos/command_tail.h"

int split_command_tail(const char* tail, uint16_t length, char* buffer, uint16_t capacity,
                       char** args, int max_args)
{
    int count = 0;
    uint16_t i = 0;
    uint16_t out = 0;
    auto at_end = [&](uint16_t k) { return k >= length || tail[k] == '\r'; };

    for (;;) {
        while (!at_end(i) && (tail[i] == ' ' || tail[i] == '\t')) ++i;
        if (at_end(i)) break;

        // Every argument written takes at least one byte and its 0; an
        // argument that would not fit, or one past max_args, is dropped.
        char* start = buffer + out;
        bool quoting = false;
        bool keep = count < max_args;
        while (!at_end(i) && (quoting || (tail[i] != ' ' && tail[i] != '\t'))) {
            if (tail[i] == '\\') {
                uint16_t run = 0;
                while (!at_end(i) && tail[i] == '\\') { ++run; ++i; }
                bool before_quote = !at_end(i) && tail[i] == '"';
                uint16_t backslashes = before_quote ? (uint16_t)(run / 2) : run;
                for (uint16_t b = 0; b < backslashes; ++b)
                    if (out + 1 < capacity) buffer[out++] = '\\';
                if (before_quote && run % 2 == 1) {
                    if (out + 1 < capacity) buffer[out++] = '"';
                    ++i;
                }
                continue;
            }
            if (tail[i] == '"') {
                quoting = !quoting;
                ++i;
                continue;
            }
            if (out + 1 < capacity) buffer[out++] = tail[i];
            ++i;
        }
        if (out < capacity) buffer[out++] = 0;
        if (keep) args[count++] = start;
    }
    return count;
}
