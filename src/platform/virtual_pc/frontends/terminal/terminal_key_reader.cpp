#include "platform/virtual_pc/frontends/terminal/terminal_key_reader.h"

#include "platform/virtual_pc/frontends/terminal/terminal_io.h"

namespace virtual_pc {

void terminal_key_reader::poll(key_sink& sink)
{
    if (!gone_) {
        std::string bytes;
        io_result r = read_terminal(fd_, bytes);
        if (query_.listening()) bytes = query_.filter(bytes);
        if (!bytes.empty()) {
            decoder_.feed(bytes);
            last_byte_ = clock::now();
        }
        if (r == io_result::gone) gone_ = true;
    }
    // A sequence still unfinished is resolved once the terminal has been
    // quiet for the Escape timeout (or can send nothing more).
    bool quiet = gone_ || (decoder_.has_pending() &&
                           clock::now() - last_byte_ >= std::chrono::milliseconds(escape_timeout_ms));
    bool broke = false;
    for (const pc_key& k : decoder_.take(quiet)) {
        if (is_break_key(k)) broke = true;
        else sink.push_key(k.character, k.scan_code);
    }
    if (broke || gone_) sink.raise_break();
}

void terminal_key_reader::ask(std::string_view queries)
{
    query_.send(queries);
}

const terminal_answers& terminal_key_reader::finish_query()
{
    if (query_.open()) {
        std::string keys = query_.wait();
        if (!keys.empty()) {
            decoder_.feed(keys);
            last_byte_ = clock::now();
        }
    }
    return query_.answers();
}

}  // namespace virtual_pc
