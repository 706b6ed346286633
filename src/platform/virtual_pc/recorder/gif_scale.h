// The recording's picture size and how its pixels come from the 320 x 200
// screen: each screen pixel repeated to the nearest whole recorded pixel,
// so 320 x 200 is video memory exactly, 640 x 480 doubles every column and
// repeats rows two or three times (twelve rows for every five), and
// 1600 x 1200 makes each pixel exactly 5 x 6.
#pragma once
#include <vector>

#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/rectangle.h"

namespace virtual_pc {

// The largest recording: 1600 x 1200, each pixel exactly 5 x 6. Larger
// shows nothing more and only makes the file bigger.
inline constexpr int max_record_width = 1600;

class gif_scale {
public:
    explicit gif_scale(pixel_size size = video_memory_size);

    const pixel_size& size() const { return size_; }
    bool is_exact() const { return size_ == video_memory_size; }
    // The screen row recorded row y shows.
    int source_row(int y) const { return y * screen_height / size_.height; }
    // The screen column of each recorded column.
    const std::vector<int>& source_columns() const { return columns_; }
    // The recorded pixels that show exactly the screen's area: every
    // recorded pixel whose screen pixel lies inside it.
    rectangle scaled(const rectangle& area) const;

private:
    pixel_size size_;
    std::vector<int> columns_;
};

}  // namespace virtual_pc
