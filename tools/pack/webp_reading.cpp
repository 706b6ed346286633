#include "webp_reading.h"

#include "failure.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <webp/decode.h>
#include <webp/demux.h>

namespace pack {

namespace {

std::uint32_t little_endian_32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The frames (ANMF chunks) of the file, counted from the chunk headers
// alone: the decoder keeps a record of every frame, so a file of millions
// of tiny frames is refused before it is handed over. A still WebP counts
// as one frame; chunks cut short end the count (the decoder then refuses
// the file).
std::uint64_t frames_in(const bytes& file)
{
    constexpr std::size_t riff_header = 12, chunk_header = 8;
    std::uint64_t frames = 0;
    for (std::size_t at = riff_header; file.size() >= chunk_header && at <= file.size() - chunk_header;) {
        if (std::memcmp(file.data() + at, "ANMF", 4) == 0) ++frames;
        const std::uint64_t size = little_endian_32(file.data() + at + 4);
        at += chunk_header + std::size_t(std::min<std::uint64_t>(size + (size & 1), file.size()));
    }
    return std::max<std::uint64_t>(frames, 1);
}

struct decoder_deleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

[[noreturn]] void cannot_decode(const std::string& name, const std::string& why)
{
    throw failure(status_bad_input, name + ": cannot decode WebP image: " + why);
}

const char* reason(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "a feature it does not support";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the file is cut short";
    default: return "the file is damaged";
    }
}

}  // namespace

int compose_webp_frames(const std::string& name, const bytes& file, const image_limits& limits, int last_needed,
                        const std::function<void(int, const rgba_view&)>& take)
{
    // The header gives the canvas, which is checked before the decoder
    // takes memory for it (two canvases: the frame and the one before).
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
    if (status != VP8_STATUS_OK) cannot_decode(name, reason(status));
    check_image_size(name, features.width, features.height, limits);
    const std::uint64_t frames = frames_in(file);
    if (frames > limits.frames)
        throw failure(status_bad_input, name + ": animated WebP of " + std::to_string(frames) +
                                            " frames, more than plovent-pack reads (" + std::to_string(limits.frames) +
                                            ")");
    // Every frame is composed on the whole canvas, however small it is.
    const std::uint64_t composed = std::min<std::uint64_t>(frames, std::uint64_t(last_needed) + 1);
    const std::uint64_t canvas = std::uint64_t(features.width) * std::uint64_t(features.height);
    if (composed * canvas > limits.composed_pixels)
        throw failure(status_bad_input, name + ": " + std::to_string(composed) + " frames of " +
                                            std::to_string(features.width) + " x " + std::to_string(features.height) +
                                            " pixels to compose, more than plovent-pack composes (" +
                                            std::to_string(limits.composed_pixels / 1'000'000) + " million pixels)");

    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) cannot_decode(name, "the library is not the one built against");
    options.color_mode = MODE_RGBA;  // straight alpha, as the other readers give
    options.use_threads = 0;
    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPAnimDecoder, decoder_deleter> decoder(WebPAnimDecoderNew(&data, &options));
    if (!decoder) cannot_decode(name, "the file is damaged or cut short");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) cannot_decode(name, "the file is damaged");

    for (int k = 0; k <= last_needed && std::uint32_t(k) < info.frame_count; ++k) {
        std::uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp))
            cannot_decode(name, "frame " + std::to_string(k) + " is damaged");
        take(k, rgba_view{int(info.canvas_width), int(info.canvas_height), pixels});
    }
    return int(info.frame_count);
}

}  // namespace pack
