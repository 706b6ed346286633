// The terminal as the virtual PC's screen: mode 13h is shown through chafa
// on the alternate screen; every presented screen goes out in one write,
// inside synchronized-output brackets. The picture is sent in two halves,
// and only a half that changed is sent (of symbols, only the rows that
// changed); a half shown before is sent again from the cache rather than
// rendered again.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/virtual_pc/frontends/render_cache.h"
#include "platform/virtual_pc/frontends/terminal_key_reader.h"
#include "platform/virtual_pc/frontends/terminal_renderer.h"
#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/screen_copy.h"

namespace virtual_pc {

// Bounds of the cache of rendered halves: every state of a run (12 fast
// and 12 slow panels) fits in entries; bytes keep sixel and image output
// from growing memory.
inline constexpr std::size_t cache_entries = 256;
inline constexpr std::size_t cache_bytes = 6u << 20;
// Images a kitty terminal keeps for us; beyond this they are all deleted
// and sent again as needed.
inline constexpr std::size_t kitty_stored_max = 64;

class terminal_display final : public display {
public:
    terminal_display(int fd, terminal_choice choice, std::shared_ptr<terminal_key_reader> keys);
    ~terminal_display() override;

    void enter_graphics() override;
    void leave_graphics() override;
    void present(const screen_view& screen) override;
    void shut_down() override;

    // Draws the last screen again if the terminal was resized since.
    void redraw_if_resized();
    // Clears the terminal and draws the whole last screen again (after the
    // terminal was taken again).
    void redraw_whole_screen();

    // For measurements: screens rendered so far.
    std::size_t renders() const { return renders_; }

private:
    void show(const screen_view& screen);
    void append_part(int part, std::uint64_t key, const rendered_part& picture);
    void forget_kitty_images();
    void send(std::string_view bytes);
    terminal_size query_size() const;

    int fd_;
    terminal_choice choice_;
    std::shared_ptr<terminal_key_reader> keys_;
    bool graphics_ = false;
    bool clear_first_ = true;
    std::uint64_t on_screen_[picture_parts] = {};  // what each half shows
    std::vector<std::uint64_t> shown_pieces_[picture_parts];  // and each of its pieces
    int kitty_image_[picture_parts] = {};          // the kitty image each half shows (0: none)
    std::unordered_map<std::uint64_t, int> kitty_stored_;  // kitty images stored, by picture
    int next_kitty_image_ = 1;
    terminal_size size_{};
    std::unique_ptr<terminal_renderer> renderer_;
    render_cache<rendered_part> cache_{cache_entries, cache_bytes};
    std::unique_ptr<rgba_screen> pixels_;
    // The last screen, to draw again after a resize.
    std::optional<screen_copy> last_screen_;
    std::string frame_;
    std::size_t renders_ = 0;
};

}  // namespace virtual_pc
