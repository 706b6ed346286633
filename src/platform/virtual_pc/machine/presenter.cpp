// The screen is shown from inside the program's own DOS and BIOS calls, so
// everything stays on the program's one thread: each call first pumps the
// machine, which collects keys and, at most 70 times a second and only when
// something changed, presents video memory and DAC to every display.
#include "platform/virtual_pc/machine/presenter.h"

#include <chrono>

#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/machine/host_sleep.h"
#include "platform/virtual_pc/machine/keyboard.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/services/bios_clock.h"
#include "platform/virtual_pc/services/bios_video.h"

namespace virtual_pc {
namespace {

std::vector<std::unique_ptr<display>> shown_on;
double last_present = 0;  // the start counts as a present: nothing is shown at once
bool pumping = false;
bool shown_in_graphics = false;  // a present has happened since the switch to graphics

bool screen_changed() { return video_memory_changed() || dac_changed(); }

void present_to_all()
{
    screen_view screen = current_screen();
    clear_video_memory_changed();
    clear_dac_changed();
    last_present = clock_seconds();
    shown_in_graphics = true;
    for (auto& d : shown_on) d->present(screen);
}

}  // namespace

void presenter_reset(std::vector<std::unique_ptr<display>> displays)
{
    shown_on = std::move(displays);
    last_present = 0;
}

void present_pending()
{
    if (in_graphics() && screen_changed()) present_to_all();
}

void pump()
{
    // A display or key source may itself call back into the machine (a
    // break raised while presenting): do not pump inside a pump.
    if (pumping) return;
    end_if_signalled();
    pumping = true;
    poll_key_sources();
    if (in_graphics() && screen_changed() && clock_seconds() - last_present >= 1.0 / presents_per_second)
        present_to_all();
    pumping = false;
}

void present_before_idling()
{
    if (!in_graphics() || !screen_changed()) return;
    double too_soon = last_present + 1.0 / presents_per_second - clock_seconds();
    if (too_soon > 0 && !clock_is_virtual()) sleep_for(std::chrono::duration<double>(too_soon));
    present_to_all();
}

void present_first_screen()
{
    if (in_graphics() && !shown_in_graphics && screen_changed()) present_to_all();
}

void displays_enter_graphics()
{
    shown_in_graphics = false;
    for (auto& d : shown_on) d->enter_graphics();
}

void displays_leave_graphics()
{
    for (auto& d : shown_on) d->leave_graphics();
}

bool displays_end_of_run()
{
    bool all_done = true;
    for (auto& d : shown_on) all_done = d->end_of_run(elapsed_ticks()) && all_done;
    return all_done;
}

void displays_shut_down() noexcept
{
    for (auto& d : shown_on) d->shut_down();
}

}  // namespace virtual_pc
