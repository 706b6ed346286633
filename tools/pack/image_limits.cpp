/*
 * Refuses image dimensions that are empty or beyond the limits, with a failure that names the
 * image and its size.
 */
#include "image_limits.h"

#include "failure.h"

namespace pack {

void check_image_size(const std::string& name, long long width, long long height, const image_limits& limits)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) throw failure(status_bad_input, name + ": image of " + size + " pixels has none");
    // Both sides are known to be positive here, so the conversions to unsigned keep their values,
    // and the product is formed only once each side is within its limit.
    if (width > limits.side || height > limits.side || std::uint64_t(width) * std::uint64_t(height) > limits.pixels)
        throw failure(status_bad_input, name + ": image of " + size + " pixels is larger than plovent-pack reads (" +
                                            std::to_string(limits.side) + " pixels a side, " +
                                            std::to_string(limits.pixels / 1'000'000) + " million in all)");
}

}  // namespace pack
