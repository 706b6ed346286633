// Twelve frames made from fewer: the frames repeated in order, or played
// forward and back.
#pragma once
#include "picture.h"

#include <array>
#include <string>

namespace pack {

enum class fill_method {
    none,    // fewer than twelve frames are refused
    repeat,  // 5 frames: 0 1 2 3 4 0 1 2 3 4 0 1
    bounce,  // 5 frames: 0 1 2 3 4 3 2 1 0 1 2 3, neither end shown twice in a row
};

// Which of `count` frames (1 or more) each of the twelve is; from twelve or
// more, the first twelve in order.
std::array<int, frame_count> fill_order(int count, fill_method how);

// "repeated in order" or "forward and back", for the note that says which
// frames were taken.
std::string fill_words(fill_method how);

}  // namespace pack
