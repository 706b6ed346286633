// The two-speed animation.
#pragma once

// Plays the frame store in the fast panel (a new frame every step of three
// ticks) and the slow panel (a new frame every cycle of twelve steps) until
// a key, or in auto mode until the loop count of cycles has been played.
void run_animation();
