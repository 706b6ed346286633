// Build step: turns the font's text form into the C++ table font_8x8.
// Usage: font_compiler FONT.txt OUT.cpp. On a malformed font it prints
// "file:line: what is wrong" and fails, so the build stops there.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/virtual_pc/font/font_text.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_compiler FONT.txt OUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const virtual_pc::FontText font = virtual_pc::parse_font_text(text.str(), argv[1]);
    if (!font.error.empty()) {
        std::fprintf(stderr, "%s\n", font.error.c_str());
        return 1;
    }

    std::ostringstream cpp;
    cpp << "// Made by font_compiler from " << argv[1] << "; edit that file, not this.\n"
        << "#include \"platform/virtual_pc/font/font_8x8.h\"\n\n"
        << "const std::uint8_t virtual_pc::font_8x8[256][8] = {\n";
    char row[96];
    for (unsigned code = 0; code < 256; ++code) {
        const virtual_pc::Glyph8x8& g = font.glyphs[code];
        std::snprintf(row, sizeof row,
                      "    {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},  // %02Xh\n", g[0], g[1],
                      g[2], g[3], g[4], g[5], g[6], g[7], code);
        cpp << row;
    }
    cpp << "};\n";

    // Written only whole, so a failed run leaves no table for make to trust.
    const std::string out_path = argv[2];
    const std::string partial = out_path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << cpp.str();
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), out_path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", out_path.c_str());
        return 1;
    }
    return 0;
}
