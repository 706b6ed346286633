#include "platform/virtual_pc/font/font_text.h"

#include <optional>

#include "native/cp437.h"

namespace virtual_pc {
namespace {

constexpr int rows_per_glyph = 8;
constexpr std::size_t row_width = 8;

std::string hex_code(unsigned code)
{
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string{digits[code >> 4], digits[code & 15]} + "h";
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool is_row(std::string_view line) { return !line.empty() && line.find_first_not_of(".#") == std::string_view::npos; }

bool looks_like_header(std::string_view line)
{
    return line.size() >= 2 && hex_digit(line[0]) >= 0 && hex_digit(line[1]) >= 0 &&
           (line.size() == 2 || line[2] == ' ');
}

bool is_comment(std::string_view line) { return line.starts_with("# "); }

class Reader {
public:
    explicit Reader(std::string_view file_name) : file_name_(file_name) {}

    // Reads one line; returns false once an error is set.
    bool line(std::string_view text)
    {
        ++line_number_;
        if (text.ends_with('\r')) text.remove_suffix(1);
        if (code_) return glyph_row(text);
        if (text.empty() || is_comment(text)) return true;
        if (looks_like_header(text)) return header(text);
        if (is_row(text)) return fail("a row outside a glyph (more than 8 rows, or no header above?)");
        return fail("expected a glyph header like '41 A', found '" + std::string(text) + "'");
    }

    // After the last line: checks that nothing is left open or missing.
    void finish()
    {
        if (!out_.error.empty()) return;
        if (code_) {
            fail("glyph " + hex_code(*code_) + " has only " + std::to_string(rows_) + " of its 8 rows");
            return;
        }
        std::string missing;
        int count = 0;
        for (unsigned code = 0; code < 256; ++code) {
            if (seen_at_[code] != 0) continue;
            if (count++ < 8) missing += (missing.empty() ? "" : ", ") + hex_code(code);
        }
        if (count > 8) missing += ", ...";
        if (count > 0) {
            out_.error =
                std::string(file_name_) + ": no glyph for " + missing + " (" + std::to_string(count) + " missing)";
        }
    }

    FontText take() { return std::move(out_); }

private:
    bool header(std::string_view text)
    {
        const unsigned code = hex_digit(text[0]) * 16 + hex_digit(text[1]);
        if (seen_at_[code] != 0) {
            return fail("glyph " + hex_code(code) + " is given twice (first at line " + std::to_string(seen_at_[code]) +
                        ")");
        }
        // The character after the code, when written, must be the one this
        // code shows: it catches a glyph drawn under the wrong code.
        if (text.size() > 3) {
            const std::string_view written = text.substr(3);
            const std::string expected = cp437_to_utf8(std::string(1, static_cast<char>(code)));
            if (written != expected) {
                return fail("glyph " + hex_code(code) + " is headed '" + std::string(written) + "' but shows '" +
                            expected + "'");
            }
        }
        seen_at_[code] = line_number_;
        code_ = code;
        rows_ = 0;
        return true;
    }

    bool glyph_row(std::string_view text)
    {
        const std::string glyph = "glyph " + hex_code(*code_);
        if (!is_row(text)) {
            if (text.empty() || looks_like_header(text)) {
                return fail(glyph + " has only " + std::to_string(rows_) + " of its 8 rows");
            }
            const char bad = text[text.find_first_not_of(".#")];
            return fail(glyph + " row " + std::to_string(rows_ + 1) + " has '" + std::string(1, bad) +
                        "'; rows use only '.' and '#'");
        }
        if (text.size() != row_width) {
            return fail(glyph + " row " + std::to_string(rows_ + 1) + " is " + std::to_string(text.size()) +
                        " wide, not 8");
        }
        std::uint8_t bits = 0;
        for (std::size_t x = 0; x < row_width; ++x) {
            if (text[x] == '#') bits |= 0x80 >> x;
        }
        out_.glyphs[*code_][rows_] = bits;
        if (++rows_ == rows_per_glyph) code_.reset();
        return true;
    }

    bool fail(const std::string& what)
    {
        out_.error = std::string(file_name_) + ":" + std::to_string(line_number_) + ": " + what;
        return false;
    }

    std::string_view file_name_;
    FontText out_;
    std::array<int, 256> seen_at_{};  // line of each code's header, 0 when not yet seen
    std::optional<unsigned> code_;    // glyph whose rows are being read
    int rows_ = 0;
    int line_number_ = 0;
};

}  // namespace

FontText parse_font_text(std::string_view text, std::string_view file_name)
{
    Reader reader(file_name);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!reader.line(line)) return reader.take();
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    reader.finish();
    return reader.take();
}

}  // namespace virtual_pc
