// The displays of a run (front end, recorder, test observers) and when they
// are shown the screen.
#pragma once
#include <memory>
#include <vector>

#include "platform/host/display.h"

namespace vpc {

// Presents happen at most this often, in the time of the clock in use.
inline constexpr double presents_per_second = 70.0;

void presenter_reset(std::vector<std::unique_ptr<display>> displays);

// Presents now when video memory or the DAC changed since the last present
// (in mode 13h), whatever the rate: before a mode switch and at the end.
void present_pending();

void displays_enter_graphics();
void displays_leave_graphics();
void displays_end_of_run();
void displays_shut_down() noexcept;

}  // namespace vpc
