#include "platform/virtual_pc/frontends/terminal/terminal_display.h"

#include <chafa.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "native/signals.h"
#include "platform/virtual_pc/frontends/terminal/terminal_io.h"
#include "platform/virtual_pc/frontends/terminal/terminal_session.h"
#include "platform/virtual_pc/machine/screen_fingerprint.h"

namespace virtual_pc {

namespace {

// SIGWINCH only sets this; the next present or key poll redraws.
volatile sig_atomic_t resized = 0;
void on_resize(int) { resized = 1; }

constexpr std::string_view begin_update = "\x1b[?2026h";
constexpr std::string_view end_update = "\x1b[?2026l";
constexpr std::string_view clear_screen = "\x1b[0m\x1b[2J";
// XTSMGRAPHICS (xterm's ctlseqs): 256 sixel colour registers, and back to
// the terminal's own count.
constexpr std::string_view raise_registers = "\x1b[?1;3;256S";
constexpr std::string_view restore_registers = "\x1b[?1;2S";

term_info_handle fallback_sequences()
{
    return term_info_handle(chafa_term_db_get_fallback_info(chafa_term_db_get_default()), chafa_term_info_unref);
}

// The animation goes from one picture to the next in the same order every
// cycle: the changes between two are kept, under this key.
std::uint64_t transition_key(int part, std::uint64_t from, std::uint64_t to)
{
    return (from * 0x9E3779B97F4A7C15ull) ^ to ^ static_cast<std::uint64_t>(part);
}

}  // namespace

terminal_display::terminal_display(int fd, terminal_choice choice, std::shared_ptr<terminal_key_reader> keys,
                                   term_info_handle sequences, std::function<terminal_choice()> choose,
                                   std::function<terminal_choice()> choose_again)
    : fd_(fd),
      choice_(choice),
      keys_(std::move(keys)),
      sequences_(sequences ? std::move(sequences) : fallback_sequences()),
      choose_(std::move(choose)),
      choose_again_(std::move(choose_again))
{
    native::set_signal_handler(SIGWINCH, on_resize);
}

terminal_display::~terminal_display()
{
    stop_writer();
    shut_down();
}

terminal_size terminal_display::query_size() const
{
    winsize ws{};
    terminal_size s;
    if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        s.columns = ws.ws_col;
        s.rows = ws.ws_row;
        s.pixel_width = ws.ws_xpixel;
        s.pixel_height = ws.ws_ypixel;
    }
    return s;
}

void terminal_display::enter_graphics()
{
    if (graphics_) return;
    if (!terminal_session::claim(fd_, terminal_session::use::screen)) return;
    graphics_ = true;
    if (choose_) {
        choice_ = choose_();
        choose_ = nullptr;  // decided once for the run
    }
    if (choice_.raise_registers && choice_.pixels == terminal_pixels::sixels) write_terminal(fd_, raise_registers);
    resized = 0;
    size_ = query_size();
    renderer_ = std::make_unique<terminal_renderer>(choice_, size_, sequences_);
    forget_renderings();
    clear_first_ = false;  // entering the alternate screen cleared it
    for (int part = 0; part < picture_parts; ++part) {
        on_screen_[part] = 0;
        shown_pieces_[part].clear();
    }
    kitty_.reset(choice_.passthrough);
    // Left unset: the true-colour screen is written whole before any
    // encoder reads it, and those that never need it leave its pages alone.
    if (!pixels_) pixels_ = std::make_unique_for_overwrite<rgba_screen>();
    if (!last_) last_ = std::make_unique<screen_copy>();
    if (!newest_) newest_ = std::make_unique<screen_copy>();
    has_newest_ = has_last_ = redraw_ = stop_ = busy_ = held_ = false;
    next_choice_.reset();
    stopping_ = false;

    // The thread takes no signal: they stay with the program's thread,
    // whose handlers expect to run there.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    writer_ = std::thread([this] { run_writer(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void terminal_display::stop_writer()
{
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void terminal_display::leave_graphics()
{
    if (!graphics_) return;
    stop_writer();
    bool gone = keys_ && keys_->gone();
    if (kitty_.any_stored() && !gone) {
        // Free what the terminal stored for us (wrapped like every other
        // image command when it passes through tmux).
        std::string forget;
        kitty_.forget_all(forget);
        write_terminal(fd_, forget);
    }
    if (choice_.raise_registers && choice_.pixels == terminal_pixels::sixels && !gone) {
        // Its answer is awaited, so that it is not left for the shell.
        write_terminal(fd_, restore_registers);
        if (keys_) {
            keys_->ask(terminal_queries(false));
            keys_->wait_for_answers(std::chrono::milliseconds(exit_answer_wait_ms));
        }
    }
    kitty_.reset(choice_.passthrough);
    graphics_ = false;
    // While the terminal is still raw: once it is cooked again, an answer
    // without a line end cannot be read, and the shell would get it.
    if (keys_ && !gone) keys_->discard_answers();
    terminal_session::release();
    renderer_.reset();
    forget_renderings();
    has_last_ = false;
}

void terminal_display::shut_down()
{
    // Every way out comes here on the program's own path (a fault's hasty
    // path gives the terminal back in terminal_session alone): the
    // writer writes nothing more and finishes what it is writing before
    // the terminal is given back, so no picture lands on the shell's screen.
    stopping_ = true;
    stop_writer();
    if (keys_ && terminal_session::claimed()) keys_->discard_answers();
    graphics_ = false;
    terminal_session::release();
}

void terminal_display::present(const screen_view& screen)
{
    if (!graphics_) return;
    {
        std::lock_guard lock(mutex_);
        newest_->assign(screen);
        has_newest_ = true;
        if (resized) redraw_ = true;
    }
    wake_.notify_one();
}

void terminal_display::redraw_whole_screen()
{
    resized = 1;  // the size may have changed meanwhile too
    redraw_if_resized();
}

void terminal_display::redraw_if_resized()
{
    if (!resized || !graphics_) return;
    {
        std::lock_guard lock(mutex_);
        redraw_ = true;
    }
    wake_.notify_one();
}

void terminal_display::rechoose()
{
    if (!graphics_ || !choose_again_) return;
    terminal_choice c = choose_again_();
    {
        std::lock_guard lock(mutex_);
        next_choice_ = c;
    }
    wake_.notify_one();
}

void terminal_display::hold_writer(bool hold)
{
    std::unique_lock lock(mutex_);
    held_ = hold;
    if (hold) shown_.wait(lock, [this] { return !busy_; });
    else wake_.notify_all();
}

void terminal_display::wait_until_shown()
{
    std::unique_lock lock(mutex_);
    shown_.wait(lock, [this] { return !writer_.joinable() || stop_ || (!has_newest_ && !redraw_ && !busy_); });
}

void terminal_display::run_writer()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (!held_ && (has_newest_ || redraw_ || next_choice_)); });
        if (stop_) break;
        std::optional<terminal_choice> next = next_choice_;
        next_choice_.reset();
        bool redraw = redraw_;
        redraw_ = false;
        if (has_newest_) {
            std::swap(newest_, last_);  // the newest screen; older ones were never shown
            has_newest_ = false;
            has_last_ = true;
        }
        busy_ = true;
        lock.unlock();
        if (next && *next != choice_) {
            if (choice_.pixels == terminal_pixels::kitty) {
                frame_.clear();
                forget_kitty_images();
                send(frame_);
            }
            choice_ = *next;
            kitty_.reset(choice_.passthrough);
            if (choice_.raise_registers && choice_.pixels == terminal_pixels::sixels)
                write_terminal(fd_, raise_registers);
            renderer_ = std::make_unique<terminal_renderer>(choice_, size_, sequences_);
            forget_renderings();
            clear_first_ = true;
        }
        if (redraw && resized) {
            resized = 0;
            terminal_size now = query_size();
            if (!(now == size_)) {
                size_ = now;
                renderer_ = std::make_unique<terminal_renderer>(choice_, size_, sequences_);
                forget_renderings();
            }
            clear_first_ = true;
        }
        if (has_last_) show(last_->view());
        lock.lock();
        busy_ = false;
        shown_.notify_all();
    }
    busy_ = false;
    shown_.notify_all();
}

void terminal_display::show(const screen_view& screen)
{
    if (keys_ && keys_->gone()) return;
    // Text drawn as text may cross from one half into the other: it counts
    // in both halves' keys.
    std::uint64_t text = renderer_->text_fingerprint(screen);
    frame_.clear();
    frame_ += begin_update;
    if (clear_first_) {
        frame_ += clear_screen;
        if (choice_.pixels == terminal_pixels::kitty) forget_kitty_images();  // sizes may have changed
    }
    if (choice_.pixels == terminal_pixels::symbols) frame_ += "\x1b[H";
    bool changed = false;
    converted_ = false;
    for (int part = 0; part < picture_parts; ++part) {
        std::uint64_t key = columns_fingerprint(screen, part * part_screen_width, (part + 1) * part_screen_width);
        if (text != 0) key ^= text * 0x9E3779B97F4A7C15ull;
        if (!clear_first_ && on_screen_[part] == key) continue;
        const rendered_part* picture = cache_.find(key);
        if (!picture) {
            // A half that goes out as its changes from the one on the
            // screen needs only its record, where the output keeps one:
            // the whole is drawn only if it is ever needed.
            rendered_part record;
            if (!clear_first_ && on_screen_[part] != 0 && cache_.find(on_screen_[part]))
                record = renderer_->record(part, screen);
            if (!record.screen_pixels.empty() || !record.cells.empty()) {
                picture = &cache_.put(key, std::move(record));
                ++renders_;
            } else {
                picture = &render(part, key, screen);
            }
        }
        append_part(part, key, picture, screen);
        on_screen_[part] = key;
        changed = true;
    }
    clear_first_ = false;
    if (!changed) return;
    frame_ += end_update;
    send(frame_);
}

const rendered_part& terminal_display::render(int part, std::uint64_t key, const screen_view& screen)
{
    if (!converted_ && renderer_->needs_rgba()) screen_to_rgba(screen, *pixels_);
    converted_ = true;
    ++renders_;
    return cache_.put(key, renderer_->render(part, screen, *pixels_));
}

const part_changes* terminal_display::kept_changes(int part, std::uint64_t key)
{
    std::uint64_t from = on_screen_[part];
    const part_changes* kept = changes_.find(transition_key(part, from, key));
    return kept && kept->from == from && kept->to == key && kept->part == part ? kept : nullptr;
}

void terminal_display::append_part(int part, std::uint64_t key, const rendered_part* picture, const screen_view& screen)
{
    if (choice_.pixels == terminal_pixels::kitty) {
        const terminal_layout& layout = renderer_->layout();
        if (kitty_.show(frame_, part, key, *picture, layout.cells.width / picture_parts, layout.cells.height))
            for (std::uint64_t& shown : on_screen_) shown = 0;  // the other half went with the images
        return;
    }
    // A half that replaces another on the screen: only the cells that
    // differ, where the encoder can tell them.
    std::vector<std::uint64_t>& shown = shown_pieces_[part];
    if (!clear_first_ && on_screen_[part] != 0) {
        std::uint64_t from = on_screen_[part];
        if (const part_changes* kept = kept_changes(part, key)) {
            frame_ += kept->bytes;
            shown = picture->piece_hashes;
            return;
        }
        const rendered_part* before = cache_.find(from);
        part_changes changes{part, from, key, {}};
        if (before && renderer_->append_changes(part, *before, *picture, changes.bytes)) {
            frame_ += changes.bytes;
            changes_.put(transition_key(part, from, key), std::move(changes));
            shown = picture->piece_hashes;
            return;
        }
    }
    // The whole half, drawn now if only its record was kept.
    if (picture->piece_ends.empty()) picture = &render(part, key, screen);
    // Pieces already on the screen as they are (rows of the captions, black
    // rows) are not sent again.
    if (clear_first_ || shown.size() != picture->piece_ends.size()) shown.assign(picture->piece_ends.size(), 0);
    for (std::size_t i = 0; i < picture->piece_ends.size(); ++i) {
        std::uint64_t h = picture->piece_hashes[i];
        if (shown[i] == h && picture->piece_ends.size() > 1) continue;
        frame_ += picture->piece(i);
        shown[i] = h;
    }
}

void terminal_display::forget_renderings()
{
    cache_.clear();
    changes_.clear();
}

void terminal_display::forget_kitty_images()
{
    kitty_.forget_all(frame_);
    // What was on the screen went with the images: send every half again.
    for (std::uint64_t& key : on_screen_) key = 0;
}

void terminal_display::send(std::string_view bytes)
{
    if (stopping_) return;
    if (write_terminal(fd_, bytes) == io_result::gone) {
        // The terminal is gone: the key poll raises the break to end the run.
        if (keys_) keys_->mark_gone();
    }
}

}  // namespace virtual_pc
