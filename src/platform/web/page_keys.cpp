// The page queues its key events; at every poll the program takes them,
// so keys enter the machine only on the program's own thread of control.
#include "platform/web/page_keys.h"

#include <emscripten.h>

#include "platform/web/page_key_names.h"

namespace {

constexpr int longest_key_name = 64;
constexpr int shift_bit = 1, ctrl_bit = 2, alt_bit = 4;

// The next queued key: its name into name (UTF-8, NUL-ended) and its
// modifier bits as the result; -1 when none is queued.
EM_JS(int, page_next_key, (char* name, int size), {
    var k = Module.page.takeKey();
    if (!k) return -1;
    stringToUTF8(k.key, name, size);
    return (k.shift ? 1 : 0) | (k.ctrl ? 2 : 0) | (k.alt ? 4 : 0);
});

class page_keys final : public virtual_pc::key_source {
public:
    void poll(virtual_pc::key_sink& sink) override
    {
        char name[longest_key_name];
        for (int bits; (bits = page_next_key(name, sizeof name)) >= 0;) {
            virtual_pc::key_modifiers mods{(bits & shift_bit) != 0, (bits & ctrl_bit) != 0, (bits & alt_bit) != 0};
            auto key = virtual_pc::pc_key_of_page_key(name, mods);
            if (!key) continue;
            if (virtual_pc::is_break_key(*key)) sink.raise_break();
            else sink.push_key(key->character, key->scan_code);
        }
    }
};

}  // namespace

namespace virtual_pc {

std::unique_ptr<key_source> make_page_keys() { return std::make_unique<page_keys>(); }

}  // namespace virtual_pc
