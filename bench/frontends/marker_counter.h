// Counts the occurrences of a marker (such as the start of a synchronized
// update) in output that arrives in pieces, a marker cut between two
// pieces included.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

struct marker_counter {
    std::string_view marker;
    std::string carry;
    std::size_t count = 0;
    void feed(std::string_view piece)
    {
        std::string text = carry + std::string(piece);
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++count;
        carry = text.substr(text.size() - std::min(text.size(), marker.size() - 1));
    }
};
