// The two-speed animation.
#pragma once

#include "platform/far_memory.h"

// Plays the frame store in the fast panel (a new frame every step of three
// ticks) and the slow panel (a new frame every cycle of twelve steps) until
// a key, or in auto mode until the loop count of cycles has been played.
void run_animation();

// One step's drawing: the frame at *fast_source into the fast panel and,
// with_slow (step 0 of a cycle), the frame at *slow_source into the slow
// panel, rows alternating (fast row r, then slow row r). Each source in use
// moves on by one frame.
void copy_step_frames(far_ptr* fast_source, far_ptr* slow_source, bool with_slow);
