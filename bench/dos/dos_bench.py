"""Prints how PLOVENT.COM keeps its pace on a slow machine: DOSBox at
cycles=fixed 3000. Figures: the share of a tick that one step's key poll
and frame copy take (the wait gives each step three ticks only while that
work stays under one), the ticks a step really lasts in a run, the host CPU
that DOSBox used while the program played, and the size of the .COM file."""
import argparse
import os
import resource
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "dos"))
from dosbox_checks import picture  # noqa: E402
from dosbox_harness import Session, skip_unless  # noqa: E402

CYCLES = "fixed 3000"
STEPS = 240


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--step-time", required=True)
    options = parser.parse_args()
    skip_unless("dosbox")

    s = Session([options.program, options.probe, options.step_time], cycles=CYCLES)
    s.write("PIC.RAW", picture())
    s.command("STEPTIME.COM %d >O_S.TXT" % STEPS)
    for tag, loops in (("L0", 0), ("L2", 2)):
        s.record_ticks(tag + "B")
        s.command("PLOVENT.COM PIC.RAW a %d" % loops)
        s.record_ticks(tag + "E")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    s.run(timeout=280)
    wall = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

    fields = s.read("O_S.TXT").decode("ascii").split()
    one_frame, two_frames = int(fields[3]), int(fields[5])
    runs = {tag: s.ticks(tag + "E") - s.ticks(tag + "B") for tag in ("L0", "L2")}
    steps = 24
    print("DOSBox cycles=%s" % CYCLES)
    print("key poll + one-frame copy:  %.3f tick per step (%d steps in %d ticks)" %
          (one_frame / STEPS, STEPS, one_frame))
    print("key poll + two-frame copy:  %.3f tick per step (step 0 of a cycle)" % (two_frames / STEPS))
    print("start-up and end alone:     %d ticks" % runs["L0"])
    print("animation, 2 cycles:        %d ticks, %.2f ticks a step (3 expected)" %
          (runs["L2"] - runs["L0"], (runs["L2"] - runs["L0"]) / steps))
    print("host CPU used by DOSBox:    %.1f s in %.1f s of wall time (whole session)" % (cpu, wall))
    print("PLOVENT.COM size:           %d bytes" % os.path.getsize(options.program))
    s.cleanup()


if __name__ == "__main__":
    main()
