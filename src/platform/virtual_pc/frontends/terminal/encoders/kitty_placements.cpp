/*
 * Tracks which images the terminal holds and which one each half shows, so that show() can send a
 * picture once and afterwards place it by id. stored_ maps a picture's key to its id, and shown_
 * holds the id on each half. Both are emptied together, whether by reset() or by forget_all(), so
 * no half refers to a forgotten image.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/kitty_placements.h"

#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {

namespace {

constexpr std::string_view command_start = "\x1b_G";

}  // namespace

// next_id_ is not set back, so ids go on rising and later images do not reuse earlier ones.
void kitty_placements::reset(bool passthrough)
{
    passthrough_ = passthrough;
    stored_.clear();
    for (int& image : shown_) image = 0;
}

void kitty_placements::append_command(std::string& frame, std::string_view sequence,
                                      const std::string& outer_move) const
{
    if (passthrough_) frame += passed_through(outer_move + std::string(sequence));
    else frame += sequence;
}

bool kitty_placements::show(std::string& frame, int part, std::uint64_t key, const rendered_part& picture, int columns,
                            int rows)
{
    std::string_view p = picture.bytes;
    std::size_t at = p.find(command_start);
    // The lower-case d=i removes the placement but leaves the image's data stored, so it can be
    // placed again later.
    if (shown_[part] != 0) append_command(frame, "\x1b_Ga=d,d=i,i=" + std::to_string(shown_[part]) + ",q=2\x1b\\");
    shown_[part] = 0;
    if (at == std::string_view::npos) {
        frame += p;  // no image
        return false;
    }
    bool forgot = stored_.size() >= kitty_stored_max;
    // Comes before the lookup, since it empties stored_: the picture then counts as new and is
    // sent in full.
    if (forgot) forget_all(frame);
    // next_id_ is used up only when the key was not yet stored; otherwise the old id stands.
    auto [stored, is_new] = stored_.try_emplace(key, next_id_);
    if (is_new) ++next_id_;
    int id = stored->second;
    shown_[part] = id;
    frame += p.substr(0, at);  // the cursor move that starts the rendering
    if (is_new) {
        std::string image(p.substr(at, command_start.size()));
        // The id goes in straight after ESC _ G, ahead of the encoder's own keys: a=T,f=24 becomes
        // i=5,q=2,a=T,f=24.
        image += "i=" + std::to_string(id) + ",q=2,";
        image += p.substr(at + command_start.size());
        append_command(frame, image, picture.outer_move);
    } else {
        // A placement at the same size in cells.
        append_command(frame,
                       "\x1b_Ga=p,i=" + std::to_string(id) + ",c=" + std::to_string(columns) +
                           ",r=" + std::to_string(rows) + ",q=2\x1b\\",
                       picture.outer_move);
    }
    return forgot;
}

void kitty_placements::forget_all(std::string& frame)
{
    if (!stored_.empty()) append_command(frame, kitty_delete_all);
    stored_.clear();
    for (int& image : shown_) image = 0;
}

}  // namespace virtual_pc
