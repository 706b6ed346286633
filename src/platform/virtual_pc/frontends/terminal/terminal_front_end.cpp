// The terminal front end and terminal keys alone.
#include <unistd.h>

#include "platform/virtual_pc/frontends/frontends.h"
#include "platform/virtual_pc/frontends/terminal/terminal_detection.h"
#include "platform/virtual_pc/frontends/terminal/terminal_display.h"
#include "platform/virtual_pc/frontends/terminal/terminal_session.h"

namespace virtual_pc {

namespace {

// Keys of the terminal that also shows the screen: read only while the
// screen is in graphics mode (the terminal is raw then); in a text mode the
// terminal's input is left alone.
class terminal_screen_keys final : public key_source {
public:
    terminal_screen_keys(std::shared_ptr<terminal_key_reader> reader, terminal_display* screen,
                         std::shared_ptr<terminal_detection> detection)
        : reader_(std::move(reader)), screen_(screen), detection_(std::move(detection)) {}

    void poll(key_sink& sink) override
    {
        if (!screen_->in_graphics()) return;
        if (terminal_session::stop_or_continue_pending()) {
            screen_->hold_writer(true);
            if (terminal_session::take_stop_and_continue()) screen_->redraw_whole_screen();
            screen_->hold_writer(false);
        }
        screen_->redraw_if_resized();
        reader_->poll(sink);
        bool tmux_answered = detection_->tmux && detection_->tmux->poll(detection_->identity);
        if (reader_->take_new_answers() || tmux_answered) screen_->rechoose();
    }

private:
    std::shared_ptr<terminal_key_reader> reader_;
    terminal_display* screen_;
    std::shared_ptr<terminal_detection> detection_;  // the choices' identity, filled in by tmux's answer
};

// Keys from a terminal that shows nothing: raw for the whole run.
class terminal_only_keys final : public key_source {
public:
    explicit terminal_only_keys(int fd) : reader_(fd) {}
    ~terminal_only_keys() override { shut_down(); }
    void poll(key_sink& sink) override
    {
        terminal_session::take_stop_and_continue();
        reader_.poll(sink);
    }
    void shut_down() override { terminal_session::release(); }

private:
    terminal_key_reader reader_;
};

}  // namespace

front_end make_terminal_front_end(int console_fd, const terminal_options& options, std::string& error)
{
    std::optional<terminal_pixels> forced = options.forced;
    if (!::isatty(console_fd)) {
        error = "the terminal display needs a terminal";
        return {};
    }
    auto detection = std::make_shared<terminal_detection>(detect_terminal(options.environment));
    auto reader = std::make_shared<terminal_key_reader>(console_fd);
    // Asked as the screen is first set up (the terminal raw by then); the
    // first screen follows at once, in what the environment calls for, and
    // the answers decide again as they come. Some terminals show what
    // they do not know: the Linux console as text, tmux and screen the
    // kitty query as the window's title. They are asked only what every
    // terminal answers (inside tmux the outer terminal's pixels are known
    // from its environment).
    bool graphics_queries = options.environment.term.rfind("linux", 0) != 0 &&
                            detection->identity.multiplexer == terminal_multiplexer::none;
    auto choose = [reader, detection, forced, graphics_queries] {
        reader->ask(terminal_queries(graphics_queries));
        if (detection->tmux) detection->tmux->poll(detection->identity);  // in by now, when tmux was quick
        return choose_terminal_output(detection->identity, reader->answers(), forced);
    };
    auto choose_again = [reader, detection, forced] {
        return choose_terminal_output(detection->identity, reader->answers(), forced);
    };
    auto screen = std::make_unique<terminal_display>(console_fd, terminal_choice{}, reader, detection->sequences,
                                                     choose, choose_again);
    front_end out;
    out.keys = std::make_unique<terminal_screen_keys>(reader, screen.get(), detection);
    out.screen = std::move(screen);
    return out;
}

std::unique_ptr<key_source> make_terminal_keys(int tty_fd, std::string& error)
{
    if (!::isatty(tty_fd) || !terminal_session::claim(tty_fd, terminal_session::use::keys_only)) {
        error = "keys need a terminal";
        return nullptr;
    }
    return std::make_unique<terminal_only_keys>(tty_fd);
}

}  // namespace virtual_pc
