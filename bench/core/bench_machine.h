// A virtual PC for benchmarks run in-process: virtual clock, no display, no
// keys, the console on /dev/null.
#pragma once

// Sets the machine up once (later calls do nothing): reserves the frame
// store and the work block, and when graphics is true switches to mode 13h
// with the program's palette.
void bench_machine(bool graphics);
