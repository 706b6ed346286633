// What a long run is doing, shown on a terminal: "plovent-pack: frame n of
// N" on standard error once the work has taken more than about half a
// second, kept up to date on one line, and erased when the work ends or a
// message follows. Nothing is shown unless start_progress found standard
// error a terminal, so a pipe or a file gets only the tool's messages.
#pragma once

namespace pack {

// Before the work: starts the half second, if standard error is a terminal.
void start_progress();

// The work is at frame n (counted from 1) of total.
void show_progress(long long n, long long total);

// Erases the line, if shown, and shows no more; report() calls it first.
void end_progress();

}  // namespace pack
