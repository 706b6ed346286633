#include "frame_fill.h"

namespace pack {

std::array<int, frame_count> fill_order(int count, fill_method how)
{
    std::array<int, frame_count> order{};
    // Forward and back, the ends shown once: a round trip of 2 * (count - 1).
    const int round_trip = 2 * (count - 1);
    for (int k = 0; k < frame_count; ++k) {
        if (count >= frame_count || count <= 1) order[std::size_t(k)] = count >= frame_count ? k : 0;
        else if (how == fill_method::bounce)
            order[std::size_t(k)] = k % round_trip < count ? k % round_trip : round_trip - k % round_trip;
        else order[std::size_t(k)] = k % count;
    }
    return order;
}

std::string fill_words(fill_method how)
{
    return how == fill_method::bounce ? "forward and back" : "repeated in order";
}

}  // namespace pack
