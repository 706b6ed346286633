#include "platform/virtual_pc/frontends/terminal/terminal_key_reader.h"

#include "platform/virtual_pc/frontends/terminal/terminal_io.h"

namespace virtual_pc {

void terminal_key_reader::take_bytes(const std::string& bytes)
{
    if (bytes.empty()) return;
    decoder_.feed(bytes);
    last_byte_ = clock::now();
}

void terminal_key_reader::poll(key_sink& sink)
{
    if (!gone_) {
        std::string bytes;
        io_result r = read_terminal(fd_, bytes);
        if (query_.listening()) bytes = query_.filter(bytes);
        take_bytes(bytes);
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
    if (!gone_) {
        // Typed ahead: on the input before any answer can be.
        std::string bytes;
        if (read_terminal(fd_, bytes) == io_result::gone) gone_ = true;
        if (query_.listening()) bytes = query_.filter(bytes);
        take_bytes(bytes);
    }
    if (!gone_) query_.send(queries);
}

void terminal_key_reader::wait_for_answers(std::chrono::milliseconds bound)
{
    if (!gone_) take_bytes(query_.wait_for_attributes(bound));
}

}  // namespace virtual_pc
