// The terminal as the virtual PC's screen: mode 13h is shown on the
// alternate screen in the chosen output (terminal_renderer and its
// encoders); every presented screen goes out in one write, inside
// synchronized-output brackets. The picture is sent in two halves, and
// only a half that changed is sent (and of it only the pieces that
// changed); a half shown before is sent again from the cache rather than
// rendered again.
//
// Rendering and writing happen on a writer thread of the display's own,
// off the program's path: present() only leaves a copy of the screen for
// it, and the thread always shows the newest screen, so neither a slow
// render nor a terminal that is slow to take its bytes holds the program
// past a tick.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/kitty_placements.h"
#include "platform/virtual_pc/frontends/terminal/render_cache.h"
#include "platform/virtual_pc/frontends/terminal/terminal_key_reader.h"
#include "platform/virtual_pc/frontends/terminal/terminal_renderer.h"
#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/screen_copy.h"

namespace virtual_pc {

// Bounds of the cache of rendered halves: every state a screen of the
// animation can take (12 fast and 12 slow panels, with and without the
// captions) fits in entries, and in bytes at the largest terminals; the
// bytes bound only keeps a screen of random pixels from growing memory.
inline constexpr std::size_t cache_entries = 256;
inline constexpr std::size_t cache_bytes = 12u << 20;
// And of the changes kept from one half's picture to the next: the
// animation's 24 and more, far fewer bytes than the pictures.
inline constexpr std::size_t changes_cache_entries = 64;
inline constexpr std::size_t changes_cache_bytes = 4u << 20;

// What turns a half on the screen from one picture into another.
struct part_changes {
    int part;
    std::uint64_t from, to;  // the pictures' keys
    std::string bytes;
    std::size_t size() const { return bytes.size(); }
};

class terminal_display final : public display {
public:
    // The output is decided as graphics begin: by `choose` when given (it
    // asks the terminal, and decides at once from what is known), else
    // `choice` as it is. `choose_again` decides once more without asking
    // (with the answers that came since), for rechoose().
    terminal_display(int fd, terminal_choice choice, std::shared_ptr<terminal_key_reader> keys,
                     term_info_handle sequences = {}, std::function<terminal_choice()> choose = {},
                     std::function<terminal_choice()> choose_again = {});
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
    // While held, the writer thread draws nothing (it finishes what it is
    // writing first): for giving the terminal back for a while.
    void hold_writer(bool hold);
    // The terminal's answers changed: when they call for another output,
    // the whole screen is drawn again in it.
    void rechoose();

    bool in_graphics() const { return graphics_; }
    terminal_choice choice() const { return choice_; }

    // Waits until the writer thread has shown every screen given to it.
    void wait_until_shown();

    // For measurements: screens rendered so far.
    std::size_t renders() const { return renders_; }

private:
    // The writer thread's side.
    void run_writer();
    void show(const screen_view& screen);
    void append_part(int part, std::uint64_t key, const rendered_part* picture, const screen_view& screen);
    // The half `part` of the screen drawn, and kept under key.
    const rendered_part& render(int part, std::uint64_t key, const screen_view& screen);
    // The changes kept from what the half shows to the picture kept under
    // key, or null.
    const part_changes* kept_changes(int part, std::uint64_t key);
    void forget_kitty_images();
    // Drops every kept picture and change (for another renderer).
    void forget_renderings();
    void send(std::string_view bytes);
    terminal_size query_size() const;
    void stop_writer();

    int fd_;
    terminal_choice choice_;
    std::shared_ptr<terminal_key_reader> keys_;
    term_info_handle sequences_;
    std::function<terminal_choice()> choose_, choose_again_;
    bool graphics_ = false;

    // Between the program and the writer thread.
    std::mutex mutex_;
    std::condition_variable wake_, shown_;
    std::unique_ptr<screen_copy> newest_;  // given by present(), not yet taken
    bool has_newest_ = false, has_last_ = false, redraw_ = false, stop_ = false, busy_ = false, held_ = false;
    std::optional<terminal_choice> next_choice_;  // for the writer to take up
    std::thread writer_;
    std::atomic<bool> stopping_{false};

    // The writer thread's own (and the program's while it is not running).
    std::unique_ptr<screen_copy> last_;  // the screen being shown, to draw again after a resize
    bool clear_first_ = true;
    std::uint64_t on_screen_[picture_parts] = {};             // what each half shows
    std::vector<std::uint64_t> shown_pieces_[picture_parts];  // and each of its pieces
    kitty_placements kitty_;
    terminal_size size_{};
    std::unique_ptr<terminal_renderer> renderer_;
    render_cache<rendered_part> cache_{cache_entries, cache_bytes};
    render_cache<part_changes> changes_{changes_cache_entries, changes_cache_bytes};
    std::unique_ptr<rgba_screen> pixels_;
    std::string frame_;
    bool converted_ = false;  // pixels_ holds the screen being shown
    std::atomic<std::size_t> renders_{0};
};

}  // namespace virtual_pc
