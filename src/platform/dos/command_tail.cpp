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

        // An argument is kept only whole, with its 0, inside the buffer;
        // one that would not fit, or one past max_args, is dropped and its
        // room given back.
        uint16_t start = out;
        bool quoting = false;
        bool fits = true;
        auto put = [&](char c) {
            if (out + 1 < capacity) buffer[out++] = c;
            else fits = false;
        };
        while (!at_end(i) && (quoting || (tail[i] != ' ' && tail[i] != '\t'))) {
            if (tail[i] == '\\') {
                uint16_t run = 0;
                while (!at_end(i) && tail[i] == '\\') { ++run; ++i; }
                bool before_quote = !at_end(i) && tail[i] == '"';
                uint16_t backslashes = before_quote ? (uint16_t)(run / 2) : run;
                for (uint16_t b = 0; b < backslashes; ++b) put('\\');
                if (before_quote && run % 2 == 1) {
                    put('"');
                    ++i;
                }
                continue;
            }
            if (tail[i] == '"') {
                quoting = !quoting;
                ++i;
                continue;
            }
            put(tail[i]);
            ++i;
        }
        if (fits && out < capacity && count < max_args) {
            buffer[out++] = 0;
            args[count++] = buffer + start;
        } else {
            out = start;
        }
    }
    return count;
}
