// The command tail and the decimal rule on any bytes.
//
// The tail: split into a buffer of any capacity (the input's first two
// bytes), every argument handed back must lie whole inside the buffer, with
// its 0, no more of them than asked for, and the bytes past the buffer must
// stay untouched. With the room DOS gives (length + 1) nothing is dropped
// but arguments past the most asked for.
//
// The decimal rule: checked against the rule written out plainly here, in
// wide arithmetic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/decimal.h"
#include "platform/dos/command_tail.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

void split_into(const std::string& tail, std::uint16_t capacity, int max_args)
{
    constexpr std::size_t guard = 16;
    std::vector<char> buffer(capacity + guard, '#');
    std::vector<char*> args((std::size_t)max_args + 1, nullptr);
    int n = split_command_tail(tail.data(), (std::uint16_t)tail.size(), buffer.data(), capacity, args.data(),
                               max_args);
    check(n >= 0 && n <= max_args);
    const char* end = buffer.data() + capacity;
    for (int a = 0; a < n; ++a) {
        check(args[a] >= buffer.data() && args[a] < end);
        const char* zero = static_cast<const char*>(std::memchr(args[a], 0, (std::size_t)(end - args[a])));
        check(zero != nullptr);
        if (a > 0) check(args[a] > args[a - 1]);
    }
    for (std::size_t i = 0; i < guard; ++i) check(buffer[capacity + i] == '#');
}

// "%d" into 16 bits, plainly: white space, one sign, digits.
bool plain_decimal(const std::string& text, std::int16_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t n = 0;
    bool any = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        n = (n * 10 + (std::uint64_t)(text[i++] - '0')) % 65536;
        any = true;
    }
    if (!any) return false;
    std::uint16_t bits = (std::uint16_t)(negative ? (65536 - n) % 65536 : n);
    value = (std::int16_t)bits;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    std::uint16_t capacity = (std::uint16_t)((data[0] | data[1] << 8) % 512);
    int max_args = data[2] % 40;
    std::string tail(reinterpret_cast<const char*>(data + 3), size - 3);
    if (tail.size() > 60000) tail.resize(60000);

    split_into(tail, capacity, max_args);

    // With DOS's room nothing is lost: as many arguments as the tail has,
    // up to the most asked for.
    std::vector<char> room(tail.size() + 1);
    std::vector<char*> all(200);
    int everything = split_command_tail(tail.data(), (std::uint16_t)tail.size(), room.data(),
                                        (std::uint16_t)room.size(), all.data(), 200);
    std::vector<char> again(tail.size() + 1);
    std::vector<char*> some((std::size_t)max_args + 1);
    int limited = split_command_tail(tail.data(), (std::uint16_t)tail.size(), again.data(),
                                     (std::uint16_t)again.size(), some.data(), max_args);
    check(limited == (everything < max_args ? everything : max_args));
    for (int a = 0; a < limited; ++a) check(std::strcmp(some[a], all[a]) == 0);

    // The decimal rule, on the text up to its first 0 as a C string has it.
    std::string text(tail.c_str());
    std::int16_t got = 12345, expected = 12345;
    bool converted = parse_decimal(text.c_str(), &got);
    check(converted == plain_decimal(text, expected));
    check(got == (converted ? expected : (std::int16_t)12345));
    return 0;
}
