// The displays of a run (front end, recorder, test observers) and when they
// are shown the screen.
#pragma once
#include <memory>
#include <vector>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// Presents happen at most this often, in the time of the clock in use.
inline constexpr double presents_per_second = 70.0;

// Called on entry to every DOS and BIOS service: collects keys from the key
// sources and shows the screen when it is due. This is how the machine
// stays live on the program's one thread.
void pump();

void presenter_reset(std::vector<std::unique_ptr<display>> displays);

// Presents now when video memory or the DAC changed since the last present
// (in mode 13h), whatever the rate: before a mode switch and at the end.
void present_pending();

// Presents what changed before the program idles until the next tick. On
// the real clock a present too soon after the last one first waits out
// the rest of the 1/70 s (the program is about to idle anyway). Virtual
// time stands still within a tick, so there it presents at once.
void present_before_idling();

// The program polls the keyboard once its screen is set up (mode, palette,
// captions): the first screen of a graphics session is shown at that poll,
// without waiting out the rate interval, so it appears as soon as it is
// complete.
void present_first_screen();

void displays_enter_graphics();
void displays_leave_graphics();
// False when a display's work for the run (a recording) failed.
bool displays_end_of_run();
void displays_shut_down() noexcept;

}  // namespace virtual_pc
