#include "platform/virtual_pc/frontends/terminal/encoders/sixel_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace virtual_pc {

namespace {

// The digits of n >= 0 written backwards from `end`; returns their start.
char* put_number_before(char* end, int n)
{
    do {
        *--end = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    return end;
}

void append_number(std::string& out, int n)
{
    char digits[12];
    char* start = put_number_before(digits + sizeof digits, n);
    out.append(start, static_cast<std::size_t>(digits + sizeof digits - start));
}

// The digits of the counts below 1000, each padded to four bytes with its
// length last: most runs are a few pixels, and every gap is a count too.
struct count_digits {
    std::array<std::array<char, 4>, 1000> text{};
    constexpr count_digits()
    {
        for (int n = 0; n < 1000; ++n) {
            auto& t = text[static_cast<std::size_t>(n)];
            int length = n >= 100 ? 3 : n >= 10 ? 2 : 1;
            for (int k = length - 1, m = n; k >= 0; --k, m /= 10)
                t[static_cast<std::size_t>(k)] = static_cast<char>('0' + m % 10);
            t[3] = static_cast<char>(length);
        }
    }
};
constexpr count_digits small_counts;

// A run of `count` equal sixel columns, written at p; returns its end.
char* put_run(char* p, int bits, int count)
{
    char c = static_cast<char>('?' + bits);
    if (count > 3) {
        *p++ = '!';
        if (count < 1000) {
            const auto& t = small_counts.text[static_cast<std::size_t>(count)];
            std::memcpy(p, t.data(), 3);
            p += t[3];
        } else {
            char digits[12];
            char* start = put_number_before(digits + sizeof digits, count);
            while (start != digits + sizeof digits) *p++ = *start++;
        }
        *p++ = c;
    } else {
        while (count-- > 0) *p++ = c;
    }
    return p;
}

// The most a run takes: '!', the digits of any int, the sixel.
constexpr std::size_t longest_run = 13;

// A screen row and the bits of a band that show it.
struct row_group {
    int row, bits;
};

// The runs of the colour of rank `me` over the spans [begin, end) of a band
// of `Groups` row groups, whose colours `ranks` holds as ranks, a group's
// spans after another's. A run's bits hold the colour's own pixels in each
// of its spans and none of a colour drawn before it; a new run takes every
// pixel it may (its own and those of the colours drawn after it), the
// likelier to go on, or none where the colour has none.
template <int Groups>
void append_colour_runs(std::string& out, std::vector<char>& scratch, const row_group* groups,
                        const std::uint8_t* ranks, std::size_t columns, const int* left_of, std::size_t me,
                        std::size_t begin, std::size_t end)
{
    // Made in a buffer with room for a run a span, and appended at once.
    scratch.resize((end - begin + 1) * longest_run);
    char* p = scratch.data();
    int bits = -1;
    std::size_t from = begin;
    for (std::size_t k = begin; k < end; ++k) {
        int own = 0, free = 0;
        // Each group in turn, written out.
        [&]<std::size_t... G>(std::index_sequence<G...>)
        {
            ((own |= ranks[G * columns + k] == me ? groups[G].bits : 0,
              free |= ranks[G * columns + k] >= me ? groups[G].bits : 0),
             ...);
        }
        (std::make_index_sequence<Groups>{});
        if (bits >= 0 && (own & ~bits) == 0 && (bits & ~free) == 0) continue;
        if (bits >= 0) p = put_run(p, bits, left_of[k] - left_of[from]);
        bits = own != 0 ? free : 0;
        from = k;
    }
    p = put_run(p, bits, left_of[end] - left_of[from]);
    out.append(scratch.data(), static_cast<std::size_t>(p - scratch.data()));
}

// The DAC's 6-bit level on sixel's 0-100 scale, rounded.
int percent(std::uint8_t level) { return ((level & 0x3F) * 200 + 63) / 126; }

// The bands of an image, each colour's runs after the last's; `used` gets
// the colours they draw.
void append_bands(std::string& out, std::bitset<256>& used, const screen_view& screen,
                  const std::vector<std::pair<int, int>>& spans, const std::vector<int>& screen_row, int bands)
{
    // Each band colour by colour, the most used first, and each colour may
    // also paint pixels that a colour drawn after it paints again: a later
    // colour's pixels are free to cover, so the first colour is usually one
    // run over the whole band and the others bridge the pixels of the
    // colours after them. In the format a sixel's set bits are painted in
    // the current colour over whatever is there, and '$' goes back to the
    // band's start, so the last colour drawn at a pixel is the one shown.
    // On the demo this sends about 30 % fewer bytes than giving each
    // colour only its own pixels.
    std::vector<int> left_of(spans.size() + 1, 0);  // image column where each span starts
    for (std::size_t s = 0; s < spans.size(); ++s) left_of[s + 1] = left_of[s] + spans[s].second;
    const std::size_t columns = spans.size();
    row_group groups[6];
    std::vector<std::uint8_t> ranks(6 * columns);  // each group's colours by the rank of their colour
    std::vector<int> order;
    std::vector<char> scratch;
    int weight[256] = {}, first[256], last[256], rank[256];
    for (int band = 0; band < bands; ++band) {
        const int* rows = &screen_row[static_cast<std::size_t>(band) * 6];
        int n_groups = 0;
        for (int k = 0; k < 6; ++k) {
            if (rows[k] < 0) continue;
            if (n_groups > 0 && groups[n_groups - 1].row == rows[k]) groups[n_groups - 1].bits |= 1 << k;
            else groups[n_groups++] = {rows[k], 1 << k};
        }
        // How many pixels of the band each colour has, and its first and
        // last span, a run of spans of one colour at a time; then each
        // group's colours turned into their ranks in place.
        order.clear();
        for (int g = 0; g < n_groups; ++g) {
            const std::uint8_t* line = &screen.video_memory[static_cast<std::size_t>(groups[g].row * screen_width)];
            std::uint8_t* colours = &ranks[static_cast<std::size_t>(g) * columns];
            for (std::size_t s = 0; s < columns; ++s) colours[s] = line[spans[s].first];
            int height = std::popcount(static_cast<unsigned>(groups[g].bits));
            for (std::size_t s = 0; s < columns;) {
                int c = colours[s];
                std::size_t e = s + 1;
                while (e < columns && colours[e] == c) ++e;
                if (weight[c] == 0)
                    order.push_back(c), first[c] = static_cast<int>(s), last[c] = static_cast<int>(e - 1);
                first[c] = std::min(first[c], static_cast<int>(s));
                last[c] = std::max(last[c], static_cast<int>(e - 1));
                weight[c] += height * (left_of[e] - left_of[s]);
                s = e;
            }
        }
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return weight[a] != weight[b] ? weight[a] > weight[b] : a < b; });
        for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<int>(i);
        for (std::size_t k = 0; k < static_cast<std::size_t>(n_groups) * columns; ++k)
            ranks[k] = static_cast<std::uint8_t>(rank[ranks[k]]);

        for (std::size_t i = 0; i < order.size(); ++i) {
            int c = order[i];
            weight[c] = 0;
            used.set(static_cast<std::size_t>(c));
            if (i > 0) out += '$';  // back to the band's start for the next colour
            out += '#';
            append_number(out, c);
            if (left_of[first[c]] > 0) {
                char gap[longest_run];
                out.append(gap, static_cast<std::size_t>(put_run(gap, 0, left_of[first[c]]) - gap));
            }
            const std::size_t begin = static_cast<std::size_t>(first[c]), end = static_cast<std::size_t>(last[c]) + 1;
            // Made for each count of groups, so that the loop over them is
            // written out in each.
            switch (n_groups) {
            case 1:
                append_colour_runs<1>(out, scratch, groups, ranks.data(), columns, left_of.data(), i, begin, end);
                break;
            case 2:
                append_colour_runs<2>(out, scratch, groups, ranks.data(), columns, left_of.data(), i, begin, end);
                break;
            case 3:
                append_colour_runs<3>(out, scratch, groups, ranks.data(), columns, left_of.data(), i, begin, end);
                break;
            case 4:
                append_colour_runs<4>(out, scratch, groups, ranks.data(), columns, left_of.data(), i, begin, end);
                break;
            case 5:
                append_colour_runs<5>(out, scratch, groups, ranks.data(), columns, left_of.data(), i, begin, end);
                break;
            default:
                append_colour_runs<6>(out, scratch, groups, ranks.data(), columns, left_of.data(), i, begin, end);
                break;
            }
        }
        if (band + 1 < bands) out += '-';
    }
}

}  // namespace

void append_sixel_image(std::string& out, const screen_view& screen, int picture_width,
                        std::span<const int> screen_rows, pixel_rect part)
{
    int width = part.right - part.left, height = part.bottom - part.top;
    if (width <= 0 || height <= 0 || picture_width <= 0 || part.top < 0 ||
        static_cast<std::size_t>(part.bottom) > screen_rows.size())
        return;

    // The image's columns as runs over screen columns: (screen column, count).
    std::vector<std::pair<int, int>> spans;
    for (int x = part.left; x < part.right; ++x) {
        int sx = std::min(x * screen_width / picture_width, screen_width - 1);
        if (!spans.empty() && spans.back().first == sx) ++spans.back().second;
        else spans.emplace_back(sx, 1);
    }

    // Each sixel row's six image rows as screen rows.
    int bands = (height + 5) / 6;
    std::vector<int> screen_row(static_cast<std::size_t>(bands) * 6, -1);
    std::copy(screen_rows.begin() + part.top, screen_rows.begin() + part.bottom, screen_row.begin());

    // The bands are made first, into their own buffer, and tell which
    // colours the image uses: only those are defined, ahead of them.
    std::bitset<256> used;
    std::string body;
    append_bands(body, used, screen, spans, screen_row, bands);

    // DCS q with pixels of colour 0 drawn too (P2 = 1 leaves nothing
    // unset: every pixel is given); raster attributes: square pixels and
    // the image's size.
    out.reserve(out.size() + body.size() + 16 * used.count() + 32);
    out += "\x1bP0;1;0q\"1;1;";
    append_number(out, width);
    out += ';';
    append_number(out, height);
    for (int c = 0; c < 256; ++c) {
        if (!used.test(static_cast<std::size_t>(c))) continue;
        out += '#';
        append_number(out, c);
        out += ";2;";
        append_number(out, percent(screen.dac[3 * c]));
        out += ';';
        append_number(out, percent(screen.dac[3 * c + 1]));
        out += ';';
        append_number(out, percent(screen.dac[3 * c + 2]));
    }

    out += body;
    out += "\x1b\\";
}

}  // namespace virtual_pc
