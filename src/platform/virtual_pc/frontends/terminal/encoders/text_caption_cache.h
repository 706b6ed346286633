// The captions of each step, placed again only as far as what they were
// placed from changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/text_captions.h"

namespace virtual_pc {

// place_text_captions, asked at every step, in its steps: the runs are
// found again only when the characters, the DAC or a pixel of the text rows
// they were found in changed; which row each run takes is looked at each
// time (a few small areas); and the placement of the runs in those rows is
// kept, a few of them: a caption over the edge of a changing panel may
// take one row at one step and the other at the next. The placement read
// nothing else, so a kept one is the one made anew. A placement returned
// holds until a call with another screen.
class text_caption_cache {
public:
    // How many placements of the same runs are kept (the least recently
    // used dropped): each run takes one of two rows.
    static constexpr std::size_t kept_placements = 32;

    text_caption_cache(int columns, int rows);
    const text_captions& place(const screen_view& screen);
    // text_captions_fingerprint of place().
    std::uint64_t fingerprint(const screen_view& screen);

private:
    struct kept_placement {
        std::vector<bool> other_row;  // caption_rows of the runs
        std::uint64_t fingerprint, last_used;
        text_captions captions;
    };
    void find_runs(const screen_view& screen);
    kept_placement& find_or_place(const screen_view& screen);
    int columns_, rows_;
    bool have_runs_ = false;
    std::uint64_t runs_digest_ = 0;
    std::vector<screen_area> runs_read_;
    std::vector<caption_run> runs_;
    std::uint64_t uses_ = 0;
    std::vector<kept_placement> kept_;  // placements of runs_
    text_captions no_text_;
    std::uint64_t no_text_fingerprint_;
};

}  // namespace virtual_pc
