#include "platform/virtual_pc/machine/keyboard.h"

#include <deque>
#include <optional>

#include "platform/virtual_pc/services/dos_break.h"

namespace virtual_pc {
namespace {

struct key_pair {
    std::uint8_t character;
    std::uint8_t scan_code;
};

// The BIOS buffer holds 15 keys and drops more; nothing here is typed
// faster than it is read, and a pipe of keys should lose none, so this one
// grows instead.
class keyboard_buffer final : public key_sink {
public:
    void push_key(std::uint8_t character, std::uint8_t scan_code) override { keys.push_back({character, scan_code}); }
    void raise_break() override { request_break(); }

    std::deque<key_pair> keys;
    std::optional<std::uint8_t> scan_code_next;  // second half of an extended key
};

keyboard_buffer buffer;
std::vector<std::unique_ptr<key_source>> sources;

}  // namespace

void keyboard_reset(std::vector<std::unique_ptr<key_source>> new_sources)
{
    sources = std::move(new_sources);
    buffer.keys.clear();
    buffer.scan_code_next.reset();
}

void poll_key_sources()
{
    for (auto& s : sources) s->poll(buffer);
}

bool character_waiting() { return buffer.scan_code_next.has_value() || !buffer.keys.empty(); }

bool no_character_can_come()
{
    if (character_waiting()) return false;
    for (auto& s : sources)
        if (!s->exhausted()) return false;
    return true;
}

std::uint8_t take_character()
{
    if (buffer.scan_code_next) {
        std::uint8_t scan = *buffer.scan_code_next;
        buffer.scan_code_next.reset();
        return scan;
    }
    key_pair k = buffer.keys.front();
    buffer.keys.pop_front();
    if (k.character == 0) buffer.scan_code_next = k.scan_code;
    return k.character;
}

key_sink& keyboard_sink() { return buffer; }

void key_sources_shut_down() noexcept
{
    for (auto& s : sources) s->shut_down();
}

}  // namespace virtual_pc
