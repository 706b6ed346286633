// The recorder keeps one screen back: a frame's delay is only known when
// the next different screen is presented (or the run ends), so each screen
// waits as the pending frame until then. A screen whose delay would come
// to 0 centiseconds (the next one came within the same rounded
// centisecond) is replaced by the next one rather than written with a delay
// of 0, which viewers stretch to a tenth of a second. The last screen of a
// run lasts until the run's end; when the program ends straight after it
// (auto mode ends at its last copy, a key at the poll after a copy) it is
// written with 1 cs, the shortest time a GIF can say, rather than 0, which
// means no time given. A screen presented again unchanged just lengthens
// the pending frame.
#include "platform/virtual_pc/recorder/gif_recorder.h"

#include <algorithm>

#include "native/visible_text.h"
#include "platform/virtual_pc/recorder/gif_file.h"
#include "platform/virtual_pc/recorder/gif_timing.h"
#include "platform/virtual_pc/machine/screen_copy.h"

namespace virtual_pc {
namespace {

class gif_recorder final : public display {
public:
    gif_recorder(std::unique_ptr<gif_file> file, pixel_size size) : file_(std::move(file)), scale_(size) {}
    ~gif_recorder() override { shut_down(); }

    void present(const screen_view& screen) override;
    bool end_of_run(std::int64_t tick) override;
    void shut_down() override;

private:
    // Centiseconds from the first present to tick.
    std::int64_t time_at(std::int64_t tick)
    {
        last_tick_ = std::max(tick, last_tick_);
        return ticks_to_centiseconds(last_tick_ - first_tick_);
    }
    void write_pending(std::int64_t delay_cs, const dac_registers& newest_dac);
    void write_last_frame(std::int64_t tick);
    // Gives the file its name, or throws it away when nothing was shown or
    // a write failed.
    void finish_file();
    void note_failure();

    std::unique_ptr<gif_file> file_;
    gif_scale scale_;
    bool recording_ = true;  // false once the run ended or a write failed
    bool busy_ = false;      // inside a write: a signal now must not finish the file
    bool file_done_ = false;  // committed or abandoned
    bool shut_ = false;
    bool failed_ = false;
    bool started_ = false;       // the header is written
    int frames_written_ = 0;

    bool have_pending_ = false;
    std::int64_t first_tick_ = 0;
    std::int64_t last_tick_ = 0;
    std::int64_t pending_since_cs_ = 0;
    screen_copy pending_;
    screen_copy incoming_;
    screen_copy shown_;  // what the GIF shows after the frames written so far
    dac_registers global_map_{};
};

void gif_recorder::present(const screen_view& screen)
{
    if (!recording_) return;
    busy_ = true;
    if (!have_pending_) {
        first_tick_ = last_tick_ = screen.tick;
        pending_.assign(screen);
        pending_since_cs_ = 0;
        have_pending_ = true;
    } else {
        std::int64_t now_cs = time_at(screen.tick);
        incoming_.assign(screen);
        if (changed_rectangle(pending_.view(), incoming_.view()).empty()) {
            // Nothing new to see: the pending frame just lasts longer.
        } else if (now_cs == pending_since_cs_) {
            std::swap(pending_, incoming_);
        } else {
            write_pending(now_cs - pending_since_cs_, incoming_.dac);
            std::swap(pending_, incoming_);
            pending_since_cs_ = now_cs;
        }
    }
    busy_ = false;
}

void gif_recorder::write_last_frame(std::int64_t tick)
{
    if (!recording_) return;
    busy_ = true;
    if (have_pending_) {
        write_pending(std::max<std::int64_t>(time_at(tick) - pending_since_cs_, 1), pending_.dac);
        have_pending_ = false;
    }
    recording_ = false;
    busy_ = false;
}

bool gif_recorder::end_of_run(std::int64_t tick)
{
    write_last_frame(tick);
    finish_file();
    return !failed_;
}

void gif_recorder::finish_file()
{
    if (file_done_) return;
    busy_ = true;
    if (failed_ || frames_written_ == 0) {
        // Nothing was shown (the program ended before its screen), or the
        // file is broken: leave no file.
        file_->abandon();
    } else if (!file_->commit()) {
        failed_ = true;
    }
    file_done_ = true;
    busy_ = false;
}

void gif_recorder::shut_down()
{
    if (shut_) return;
    shut_ = true;
    if (busy_) {
        // Shut down from inside a write: the file cannot be finished, so it
        // goes.
        file_->abandon();
        return;
    }
    // No end of run (the process ends some other way): the last frame ends
    // at the last tick seen.
    write_last_frame(last_tick_);
    finish_file();
    // Said only now, once the screen (the terminal) has been given back, so
    // the message stays to be read.
    if (failed_) native::print_message("plovent", file_->error());
}

void gif_recorder::write_pending(std::int64_t delay_cs, const dac_registers& newest_dac)
{
    if (!started_) {
        // The DAC as it is now is the palette nearly every frame uses: the
        // program loads it once, right after the switch to mode 13h, and a
        // screen from before then is black, which any palette shows alike.
        global_map_ = newest_dac;
        if (!file_->start(global_map_, scale_)) return note_failure();
        started_ = true;
    }
    std::int64_t first_part = std::min(delay_cs, longest_gif_delay);
    bool written;
    rectangle changed = frames_written_ == 0 ? whole_screen : changed_rectangle(shown_.view(), pending_.view());
    if (changed.empty()) {
        written = file_->put_pause(first_part);
    } else {
        bool own_colours = colours_differ_in(pending_, changed, global_map_);
        written = file_->put_frame(pending_, changed, own_colours ? &pending_.dac : nullptr, first_part);
    }
    // A delay beyond what one frame holds goes on in frames that change
    // nothing.
    for (std::int64_t rest = delay_cs - first_part; written && rest > 0; rest -= longest_gif_delay)
        written = file_->put_pause(std::min(rest, longest_gif_delay));
    if (!written) return note_failure();
    shown_ = pending_;
    ++frames_written_;
}

void gif_recorder::note_failure()
{
    failed_ = true;
    recording_ = false;
}

}  // namespace

std::unique_ptr<display> make_gif_recorder(const std::string& path, pixel_size size, std::string& error)
{
    auto file = gif_file::create(path, error);
    if (!file) return nullptr;
    return std::make_unique<gif_recorder>(std::move(file), size);
}

std::unique_ptr<display> make_gif_recorder(const std::string& path, std::string& error)
{
    return make_gif_recorder(path, video_memory_size, error);
}

}  // namespace virtual_pc
