// The images a kitty terminal keeps for us, and where each half shows one
// (the kitty graphics protocol: a=T sends and shows an image under an id,
// a=p shows a stored one again, a=d takes a placement or images away).
// Each distinct half is sent once, under an id of its own, and shown again
// later by that id alone: a few dozen bytes instead of the image. q=2
// everywhere: the terminal sends no replies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"

namespace virtual_pc {

// Images a kitty terminal keeps for us; beyond this they are all deleted
// and sent again as needed.
inline constexpr std::size_t kitty_stored_max = 64;

// Deletes every image the terminal stored for us, with its placements.
inline constexpr std::string_view kitty_delete_all = "\x1b_Ga=d,d=A,q=2\x1b\\";

class kitty_placements {
public:
    // Forgets every image without telling the terminal (it forgot them
    // itself, or another output follows); passthrough: every command is
    // wrapped for tmux from now on.
    void reset(bool passthrough);

    // Appends to frame what shows `picture`, the kitty encoder's rendering
    // of half `part` (key: its fingerprint), over columns x rows cells: the
    // half's previous placement taken away, then the image sent under a new
    // id or placed again by its old one. Gives true when every stored image
    // had to be deleted first, taking what the other half showed with them.
    bool show(std::string& frame, int part, std::uint64_t key, const rendered_part& picture, int columns, int rows);

    // Appends the deletion of every stored image, when there are any.
    void forget_all(std::string& frame);

    bool any_stored() const { return !stored_.empty(); }

private:
    void append_command(std::string& frame, std::string_view sequence, const std::string& outer_move = {}) const;

    bool passthrough_ = false;
    int shown_[picture_parts] = {};                  // the image each half shows (0: none)
    std::unordered_map<std::uint64_t, int> stored_;  // images stored, by picture
    int next_id_ = 1;
};

}  // namespace virtual_pc
