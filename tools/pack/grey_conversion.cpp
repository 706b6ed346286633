#include "grey_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <stb_image_resize.h>

namespace pack {

namespace {

float srgb_to_linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

float linear_to_srgb(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

const std::array<float, 256>& linear_table()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[std::size_t(i)] = srgb_to_linear(float(i) / 255.0f);
        return t;
    }();
    return table;
}

std::vector<float> linear_luminance(const rgba_view& image)
{
    const auto& linear = linear_table();
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        const float y = 0.2126f * linear[p[0]] + 0.7152f * linear[p[1]] + 0.0722f * linear[p[2]];
        out[i] = y * (float(p[3]) / 255.0f);
    }
    return out;
}

// Each axis on its own: areas averaged where it shrinks, linear
// interpolation where it grows (tall pixels can do one on each axis).
std::vector<float> resample(const std::vector<float>& in, int width, int height, const placement& to)
{
    if (to.width == width && to.height == height) return in;
    std::vector<float> out(std::size_t(to.width) * std::size_t(to.height));
    const auto filter = [](int from, int into) { return into <= from ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE; };
    if (!stbir_resize(in.data(), width, height, 0, out.data(), to.width, to.height, 0, STBIR_TYPE_FLOAT, 1,
                      STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, filter(width, to.width),
                      filter(height, to.height), STBIR_COLORSPACE_LINEAR, nullptr))
        throw std::bad_alloc();
    return out;
}

}  // namespace

std::vector<std::uint8_t> shown_on_square_pixels(const std::uint8_t* greys)
{
    const auto& linear = linear_table();
    std::vector<float> in(frame_bytes);
    for (std::size_t i = 0; i < frame_bytes; ++i) in[i] = linear[greys[i]];
    const std::vector<float> out =
        resample(in, frame_width, frame_height, placement{0, 0, frame_width, shown_frame_height});
    std::vector<std::uint8_t> shown(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) shown[i] = std::uint8_t(std::lround(linear_to_srgb(out[i]) * 255.0f));
    return shown;
}

namespace {

// 8 x 8 Bayer matrix: thresholds 0..63 spread so that every level between
// two indices becomes an even mix of the two.
constexpr std::uint8_t bayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// An 8-bit grey is the nearest 8-bit value of a level when it lies within
// half an 8-bit step (0.1235 levels) of it; the next 8-bit grey is at least
// 0.1255 away. Such a grey stands for the level itself, not for a mix to be
// dithered, so a picture that was unpacked to PNGs packs back unchanged.
float snapped_to_level(float level)
{
    const float whole = std::round(level);
    return std::fabs(level - whole) <= 0.1245f ? whole : level;
}

std::uint8_t nearest_index(float level)
{
    return std::uint8_t(std::clamp(std::lround(level), 0L, long(grey_levels - 1)));
}

void quantise_ordered(const level_frame& in, frame& out)
{
    const placement& a = in.area;
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) {
            const std::size_t i = std::size_t(y) * frame_width + std::size_t(x);
            const float threshold = (float(bayer8[y & 7][x & 7]) + 0.5f) / 64.0f;
            const float level = std::floor(snapped_to_level(in.levels[i]) + threshold);
            out[i] = std::uint8_t(std::clamp(level, 0.0f, float(grey_levels - 1)));
        }
}

// Serpentine Floyd-Steinberg: alternate rows run right to left, which keeps
// the error from drifting into diagonal streaks.
void quantise_floyd_steinberg(const level_frame& in, frame& out)
{
    const placement& a = in.area;
    std::vector<float> row_error(std::size_t(a.width) + 2, 0.0f), next_error(std::size_t(a.width) + 2, 0.0f);
    for (int y = 0; y < a.height; ++y) {
        std::fill(next_error.begin(), next_error.end(), 0.0f);
        const bool leftwards = (y & 1) != 0;
        for (int n = 0; n < a.width; ++n) {
            const int x = leftwards ? a.width - 1 - n : n;
            const int step = leftwards ? -1 : 1;
            const std::size_t i = std::size_t(a.y + y) * frame_width + std::size_t(a.x + x);
            const std::size_t e = std::size_t(x + 1);  // error rows carry one guard cell each side
            const float wanted =
                std::clamp(snapped_to_level(in.levels[i]) + row_error[e], 0.0f, float(grey_levels - 1));
            const std::uint8_t index = nearest_index(wanted);
            out[i] = index;
            const float error = wanted - float(index);
            row_error[std::size_t(int(e) + step)] += error * 7.0f / 16.0f;
            next_error[std::size_t(int(e) - step)] += error * 3.0f / 16.0f;
            next_error[e] += error * 5.0f / 16.0f;
            next_error[std::size_t(int(e) + step)] += error * 1.0f / 16.0f;
        }
        std::swap(row_error, next_error);
    }
}

}  // namespace

placement fit_into_frame(int image_width, int image_height, pixel_shape shape)
{
    // A frame pixel is 6/5 as tall as wide, so the fitted size keeps
    // width : height = 6 W : 5 H, and compares w / 128 with h / 120 exactly,
    // in integers.
    const bool exact_frame = image_width == frame_width && image_height == frame_height;
    const long long across = shape == pixel_shape::tall && !exact_frame ? 6LL * image_width : image_width;
    const long long down = shape == pixel_shape::tall && !exact_frame ? 5LL * image_height : image_height;
    placement p;
    if (across * frame_height >= down * frame_width) {
        p.width = frame_width;
        p.height = int((2 * down * frame_width + across) / (2 * across));
    } else {
        p.height = frame_height;
        p.width = int((2 * across * frame_height + down) / (2 * down));
    }
    p.width = std::clamp(p.width, 1, frame_width);
    p.height = std::clamp(p.height, 1, frame_height);
    p.x = (frame_width - p.width) / 2;
    p.y = (frame_height - p.height) / 2;
    return p;
}

level_frame grey_levels_of(const rgba_view& image, pixel_shape shape)
{
    level_frame out;
    out.area = fit_into_frame(image.width, image.height, shape);
    const std::vector<float> fitted = resample(linear_luminance(image), image.width, image.height, out.area);
    for (int y = 0; y < out.area.height; ++y)
        for (int x = 0; x < out.area.width; ++x)
            out.levels[std::size_t(out.area.y + y) * frame_width + std::size_t(out.area.x + x)] =
                linear_to_srgb(fitted[std::size_t(y) * std::size_t(out.area.width) + std::size_t(x)]) *
                float(grey_levels - 1);
    return out;
}

frame quantise(const level_frame& in, dither_method method)
{
    frame out{};
    switch (method) {
    case dither_method::none: {
        const placement& a = in.area;
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x) {
                const std::size_t i = std::size_t(y) * frame_width + std::size_t(x);
                out[i] = nearest_index(in.levels[i]);
            }
        break;
    }
    case dither_method::ordered: quantise_ordered(in, out); break;
    case dither_method::floyd_steinberg: quantise_floyd_steinberg(in, out); break;
    }
    return out;
}

}  // namespace pack
