// UTF-8, CP437 and visible text on any bytes. Beyond not crashing:
// - every character the UTF-8 decoder accepts encodes back to exactly its
//   bytes (so no overlong form, surrogate or value past 10FFFFh passes),
//   a truncated one is only ever at the end, and an invalid one is one byte;
// - CP437 text survives the trip to UTF-8 and back unchanged;
// - visible text is UTF-8 that holds no control character at all, and
//   visible lines none but LF, TAB and a CR before an LF.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "native/utf8.h"
#include "native/visible_text.h"
#include "native/cp437.h"

namespace {

void check(bool condition)
{
    if (!condition) std::abort();
}

void check_decoder(std::string_view bytes)
{
    while (!bytes.empty()) {
        native::utf8_character d = native::decode_utf8(bytes);
        switch (d.status) {
        case native::utf8_status::ok: {
            check(d.length >= 1 && d.length <= 4 && d.length <= bytes.size());
            std::string again;
            native::append_utf8(again, d.code);
            check(again == bytes.substr(0, d.length));
            break;
        }
        case native::utf8_status::truncated:
            check(d.length == bytes.size() && d.length >= 1 && d.length <= 3);
            break;
        case native::utf8_status::invalid:
            check(d.length == 1);
            break;
        }
        bytes.remove_prefix(d.length);
    }
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void check_visible(std::string_view shown, bool lines)
{
    for (std::size_t i = 0; i < shown.size();) {
        native::utf8_character d = native::decode_utf8(shown.substr(i));
        check(d.status == native::utf8_status::ok);
        if (is_control(d.code)) {
            bool acts = d.code == '\n' || d.code == '\t' || (d.code == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n');
            check(lines && acts);
        }
        i += d.length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_decoder(bytes);

    const std::string as_cp437 = virtual_pc::utf8_to_cp437(bytes);
    check(as_cp437.size() <= bytes.size());
    check(virtual_pc::utf8_to_cp437(virtual_pc::cp437_to_utf8(bytes)) == bytes);
    check_decoder(virtual_pc::cp437_to_utf8(as_cp437));

    check_visible(native::visible_text(bytes), false);
    check_visible(native::visible_lines(bytes), true);
    return 0;
}
