// INT 1Ah 00h on the virtual PC. Ticks are counted from the start of the
// day the run began ("absolute" ticks); a reading is that count modulo a
// day, so it goes back to 0 at midnight.
//
// A wait's readings say how many changes of the count are still to come
// (bios_ticks_waiting): when the count has not changed since the reading
// before, the machine lets the time pass until they are due (stopping at
// the day's last tick and at midnight), so a step's wait of three ticks
// wakes the host once, not at every tick. A plain
// reading may give the same count as the reading before it once: a wait
// begun right after the previous wait ended starts in the tick where that
// one ended, as on the PC, so a wait of n ticks keeps its length of n + 1
// tick periods. A second plain reading in a row of the same count is a
// program spinning until the next tick, which is let pass. Time passes
// - on the real clock (std::chrono::steady_clock from the local time of day
//   at start): the host sleeps until the tick is due, so the busy wait
//   costs no CPU;
// - on the virtual clock: time jumps to that tick, so a wait takes no time.
#include "platform/virtual_pc/services/bios_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/bios_services.h"
#include "platform/virtual_pc/machine/host_sleep.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"

namespace virtual_pc {
namespace {

using steady = std::chrono::steady_clock;

clock_kind kind = clock_kind::real;
steady::time_point started;
double start_exact = 0;         // absolute ticks at start, with the fraction of a tick
std::int64_t start_whole = 0;   // the tick in progress at start
std::int64_t virtual_now = 0;   // absolute ticks, virtual clock
std::int64_t last_reading = -1; // absolute ticks of the last INT 1Ah reading
int repeats_of_reading = 0;     // readings in a row that gave last_reading again

double local_seconds_since_midnight()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

double real_seconds() { return std::chrono::duration<double>(steady::now() - started).count(); }

std::int64_t real_absolute_tick() { return (std::int64_t)std::floor(start_exact + real_seconds() * ticks_per_second); }

std::int64_t absolute_now() { return kind == clock_kind::virtual_ticks ? virtual_now : real_absolute_tick(); }

}  // namespace

double tick_of_day(double seconds)
{
    double t = seconds * ticks_per_second;
    if (t < 0) t = 0;
    // A day is 1,573,042.97 ticks long; the BIOS counts to 1,573,039 only.
    if (t >= ticks_per_day) t = ticks_per_day - 1;
    return t;
}

void clock_reset(clock_kind k, std::optional<std::int32_t> start_tick)
{
    kind = k;
    started = steady::now();
    if (start_tick) {
        std::int32_t t = *start_tick % ticks_per_day;
        start_exact = t < 0 ? t + ticks_per_day : t;
    } else {
        start_exact = tick_of_day(local_seconds_since_midnight());
    }
    start_whole = (std::int64_t)std::floor(start_exact);
    virtual_now = start_whole;
    last_reading = -1;
    repeats_of_reading = 0;
}

std::int64_t elapsed_ticks() { return absolute_now() - start_whole; }

bool clock_is_virtual() { return kind == clock_kind::virtual_ticks; }

double clock_seconds()
{
    if (kind == clock_kind::virtual_ticks) return (double)(virtual_now - start_whole) / ticks_per_second;
    return real_seconds();
}

void idle_while_waiting()
{
    if (kind == clock_kind::virtual_ticks) ++virtual_now;
    else sleep_for(std::chrono::milliseconds(10));
}

}  // namespace virtual_pc

namespace virtual_pc {
namespace {

// The furthest a wait's reading may jump from tick: up to the day's last
// tick, and from there to midnight. A caller sees the count's going back
// to 0 as one change whatever the jump, so a jump across midnight would
// lose the changes it skipped.
std::int64_t furthest_jump(std::int64_t tick)
{
    std::int64_t midnight = (tick / ticks_per_day + 1) * ticks_per_day;
    return tick + 1 == midnight ? midnight : midnight - 1;
}

// Lets the time pass until absolute tick due, the count standing at
// last_reading meanwhile. What was drawn in this tick is shown first, so
// it is seen (and recorded) in the tick it was drawn in.
std::int64_t idle_until(std::int64_t due)
{
    present_before_idling();
    if (kind == clock_kind::virtual_ticks) return virtual_now = due;
    std::int64_t now = real_absolute_tick();
    while (now < due) {
        double due_seconds = (double)(due - start_exact) / ticks_per_second;
        sleep_until(started + std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(due_seconds)));
        pump();
        now = real_absolute_tick();
    }
    return now;
}

// A reading of the count, in absolute ticks. changes_to_come: 0 for a
// plain reading, else the changes a wait still needs.
std::int32_t reading(std::uint32_t changes_to_come)
{
    pump();
    std::int64_t now = absolute_now();
    if (now == last_reading) {
        ++repeats_of_reading;
        if (changes_to_come > 0)
            now = idle_until(std::min(last_reading + (std::int64_t)changes_to_come, furthest_jump(last_reading)));
        else if (repeats_of_reading > 1)  // spinning on the count
            now = idle_until(last_reading + 1);
    }
    if (now != last_reading) repeats_of_reading = 0;
    last_reading = now;
    return (std::int32_t)(now % ticks_per_day);
}

}  // namespace
}  // namespace virtual_pc

// INT 1Ah AH=00h read system clock counter
int32_t bios_ticks() { return virtual_pc::reading(0); }

int32_t bios_ticks_waiting(uint32_t changes_to_come) { return virtual_pc::reading(changes_to_come); }
