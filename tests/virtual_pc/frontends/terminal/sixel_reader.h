// A small sixel reader for tests: an image's pixels as register numbers
// and its registers' colours, as a terminal keeps them.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace virtual_pc {

// An image: its pixels as register numbers (-1 where
// nothing was drawn) and the registers' colours, as a terminal keeps them.
struct decoded {
    int width = 0, height = 0;
    std::vector<int> pixels;
    std::map<int, std::array<int, 3>> registers;
};

inline decoded decode(const std::string& s)
{
    decoded d;
    EXPECT_EQ(s.substr(0, 3), "\x1bP0") << "a DCS";
    EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\") << "ended by ST";
    std::size_t i = s.find('q') + 1;
    auto number = [&] {
        int n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
        return n;
    };
    EXPECT_EQ(s[i], '"');
    ++i;
    number(), ++i, number(), ++i;  // aspect 1:1
    d.width = number(), ++i;
    d.height = number();
    d.pixels.assign(static_cast<std::size_t>(d.width * d.height), -1);
    int x = 0, band = 0, colour = 0;
    while (i < s.size() - 2) {
        char c = s[i];
        if (c == '#') {
            ++i;
            colour = number();
            if (s[i] == ';') {
                ++i, number(), ++i;  // 2: RGB
                int r = number();
                ++i;
                int g = number();
                ++i;
                d.registers[colour] = {r, g, number()};
            }
        } else if (c == '$') {
            x = 0, ++i;
        } else if (c == '-') {
            x = 0, ++band, ++i;
        } else {
            int count = 1;
            if (c == '!') {
                ++i;
                count = number();
                c = s[i];
            }
            ++i;
            int bits = c - '?';
            EXPECT_TRUE(bits >= 0 && bits < 64) << "a sixel character";
            for (int k = 0; k < count; ++k, ++x)
                for (int b = 0; b < 6; ++b)
                    if (bits >> b & 1) {
                        int y = band * 6 + b;
                        EXPECT_LT(x, d.width);
                        if (x < d.width && y < d.height) d.pixels[static_cast<std::size_t>(y * d.width + x)] = colour;
                    }
        }
    }
    return d;
}

}  // namespace virtual_pc
