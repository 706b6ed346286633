#!/usr/bin/env python3
"""The blocks output in real terminal emulators under Xvfb, read off screenshots.

Each check opens an emulator of 80 x 24 cells (xterm also of 200 x 60) on an
Xvfb screen of its own.
The terminal first prints the captions itself, in their colours, as a
reference; then plovent plays in blocks. Checks:

- each caption (FAST, SLOW, the screen text, the title) is found on the
  screenshot in the terminal's own rendering of its characters;
- no coloured bar or line of the cells' background shows: the captions'
  colours appear only in runs no longer than a few cells;
- (where the check says the terminal takes 24-bit colour) a picture of the
  64 greys in 8 x 8 blocks shows at least 56 distinct greys with
  COLORTERM=truecolor, and at least 30 (the 256 colours' greys) without.

    blocks_checks.py CHECK --program PLOVENT [--keep DIR]

Exit 77 (skipped) when Xvfb, ImageMagick, numpy or the emulator is missing.
"""
import os
import shutil
import subprocess
import tempfile
import time

from terminal_checks import start_xvfb
import check_command

SKIP = 77

XTERM = ["xterm", "-bg", "black", "-fg", "white"]
KITTY = ["kitty", "-o", "remember_window_size=no", "-o", "background=#000000", "-o", "foreground=#ffffff"]
# name: (emulator command before "-e" with {columns} and {rows}, environment,
# whether tmux runs inside it, whether its blocks take 24-bit colour)
CHECKS = {
    # xterm's own fixed font, and a FreeType font whose blocks fall short of
    # their cells.
    "xterm": (XTERM + ["-geometry", "{columns}x{rows}"], {}, False, True),
    "xterm_dejavu": (XTERM + ["-fa", "DejaVu Sans Mono", "-fs", "10", "-geometry", "{columns}x{rows}"], {}, False,
                     True),
    "tmux_in_xterm": (XTERM + ["-geometry", "{columns}x{rows}"], {}, True, False),
    # Blocks asked for: tmux would pass kitty's images through.
    "tmux_passthrough_in_kitty": (KITTY + ["-o", "initial_window_width={columns}c", "-o",
                                           "initial_window_height={rows}c"],
                                  {"LIBGL_ALWAYS_SOFTWARE": "1"}, True, False),
}

CAPTIONS = [("FAST", (255, 0, 0)), ("SLOW", (255, 0, 0)), ("read me", (255, 255, 255)),
            ("Plovent Quirasette", (0, 255, 0))]


def screenshot(display, path):
    subprocess.run(["import", "-display", display, "-window", "root", path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    import numpy
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(height, width, 3).astype(numpy.int32)


def ink(shot, colour):
    """Pixels at least half way to the caption's colour from black."""
    import numpy
    channels = [k for k in range(3) if colour[k] > 0]
    near = numpy.ones(shot.shape[:2], dtype=bool)
    for k in range(3):
        if k in channels:
            near &= shot[:, :, k] >= colour[k] // 2
        else:
            near &= shot[:, :, k] < 100
    return near


def bands(mask):
    """Runs of rows holding ink: (first, end)."""
    rows = mask.any(axis=1)
    out, start = [], None
    for y, on in enumerate(list(rows) + [False]):
        if on and start is None:
            start = y
        elif not on and start is not None:
            out.append((start, y))
            start = None
    return out


def found(template, mask):
    """The best share of template's pixels matched by a place in mask."""
    import numpy
    h, w = template.shape
    if h > mask.shape[0] or w > mask.shape[1]:
        return 0.0
    t = numpy.where(template, 1.0, -1.0)
    s = numpy.where(mask, 1.0, -1.0)
    size = (mask.shape[0] + h, mask.shape[1] + w)
    score = numpy.fft.irfft2(numpy.fft.rfft2(s, size) * numpy.conj(numpy.fft.rfft2(t, size)), size)
    best = score[:mask.shape[0] - h + 1, :mask.shape[1] - w + 1].max()
    return (best + t.size) / (2 * t.size)


def longest_run(mask):
    """The longest run of True across (rows) and down (columns)."""
    import numpy
    best = 0
    for m in (mask, mask.T):
        run = numpy.zeros(m.shape[1], dtype=numpy.int32)
        for row in m:
            run = numpy.where(row, run + 1, 0)
        best = max(best, int(run.max()))
    return best


def across_runs(mask):
    import numpy
    best = 0
    for row in mask:
        edges = numpy.diff(numpy.concatenate(([0], row.astype(numpy.int8), [0])))
        starts, ends = numpy.where(edges == 1)[0], numpy.where(edges == -1)[0]
        if len(starts):
            best = max(best, int((ends - starts).max()))
    return best


def grey_ramp_picture(path):
    """Twelve frames of the 64 greys in 8 x 8 blocks of 16 x 15 pixels."""
    frame = bytes((y // 15) * 8 + x // 16 for y in range(120) for x in range(128))
    with open(path, "wb") as f:
        f.write(frame * 12)


def distinct_greys(shot, least_pixels):
    import numpy
    grey = (shot[:, :, 0] == shot[:, :, 1]) & (shot[:, :, 1] == shot[:, :, 2])
    values, counts = numpy.unique(shot[:, :, 0][grey], return_counts=True)
    return int((counts >= least_pixels).sum())


class Terminal:
    """An emulator on an Xvfb of its own, running one shell line."""

    def __init__(self, check, work, display, columns, rows, line):
        emulator, extra_env, in_tmux, _ = CHECKS[check]
        env = dict(os.environ, DISPLAY=display)
        for v in ("TERM", "COLORTERM", "TMUX", "STY", "KITTY_WINDOW_ID", "MLTERM", "TERM_PROGRAM",
                  "PLOVENT_TERMINAL", "PLOVENT_DISPLAY", "PLOVENT_CLOCK"):
            env.pop(v, None)
        env.update(extra_env)
        self.tmux_socket = None
        if in_tmux:
            config = os.path.join(work, "tmux.conf")
            with open(config, "w") as f:
                f.write("set -g allow-passthrough on\nset -g status off\n")
            self.tmux_socket = f"plovent-blocks-{os.getpid()}"
            line = f"tmux -L {self.tmux_socket} -f {config} new-session \"{line}\""
        command = [part.format(columns=columns, rows=rows) for part in emulator]
        self.process = subprocess.Popen(command + ["-e", "sh", "-c", line], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        if self.tmux_socket:
            subprocess.run(["tmux", "-L", self.tmux_socket, "kill-server"], capture_output=True)
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:  # a loaded machine: the emulator still busy with its child
            self.process.kill()
            self.process.wait(timeout=10)


def wait_for(path, seconds):
    deadline = time.monotonic() + seconds
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.1)
    return os.path.exists(path)


def check_captions(check, program, picture, work, display, failures, columns=80, rows=24):
    """The captions read, and no bar of a caption's colour."""
    ready, go, status = (os.path.join(work, f"{n}-{columns}x{rows}") for n in ("ready", "go", "status"))
    reference = "printf '\\033[2J\\033[H\\033[48;2;0;0;0m'; " + "; ".join(
        f"printf '\\033[{3 + 3 * i};10H\\033[38;2;{c[0]};{c[1]};{c[2]}m{text}'" for i, (text, c) in enumerate(CAPTIONS))
    line = (f"{reference}; printf '\\033[0m'; touch {ready}; while [ ! -e {go} ]; do sleep 0.1; done; "
            f"PLOVENT_TERMINAL=symbols COLORTERM=truecolor {program} {picture} a 2 '{CAPTIONS[2][0]}'; "
            f"echo $? > {status}")
    terminal = Terminal(check, work, display, columns, rows, line)
    try:
        if not wait_for(ready, 30):
            failures.append("the terminal did not start")
            return
        time.sleep(1.0)
        reference_shot = screenshot(display, os.path.join(work, f"reference-{columns}x{rows}.png"))
        open(go, "w").close()
        time.sleep(2.5)
        shot = screenshot(display, os.path.join(work, f"screen-{columns}x{rows}.png"))
        wait_for(status, 30)
    finally:
        terminal.close()
    run_status = open(status).read().strip() if os.path.exists(status) else "none"
    if run_status != "0":
        failures.append(f"the run should end by its loop count (0), not {run_status}")
    cell_width = None
    for text, colour in CAPTIONS:
        reference_ink = ink(reference_shot, colour)
        text_bands = [b for b in bands(reference_ink) if b[1] - b[0] > 3]
        if not text_bands:
            failures.append(f"the terminal did not show the reference {text!r}")
            continue
        # The band of this caption: the references are printed in order.
        top, bottom = text_bands[[t for t, _ in CAPTIONS if _ == colour].index(text)]
        inked = reference_ink[top:bottom].any(axis=0).nonzero()[0]
        template = reference_ink[top - 1:bottom + 1, inked[0] - 1:inked[-1] + 2]
        if text == "FAST":
            cell_width = (inked[-1] + 1 - inked[0]) / len(text)
        share = found(template, ink(shot, colour))
        print(f"{check} at {columns}x{rows}: {text!r} found to {share:.1%}")
        if share < 0.97:
            failures.append(f"{text!r} cannot be read off the screenshot (best match {share:.1%})")
    if cell_width:
        for name, colour in (("red", (255, 0, 0)), ("green", (0, 255, 0))):
            longest = across_runs(ink(shot, colour))
            if longest > 3 * cell_width:
                failures.append(f"a {name} bar of {longest} pixels across shows (a cell is about {cell_width:.0f})")


def check_greys(check, program, work, display, failures):
    """Every grey in 24-bit colour; without COLORTERM, what the terminal's
    answers give: at least the 30 greys of 256 colours."""
    picture = os.path.join(work, "greys.pic")
    grey_ramp_picture(picture)
    for colorterm, least in (("truecolor", 56), ("", 30)):
        status = os.path.join(work, f"greys-status-{colorterm or 'none'}")
        line = (f"PLOVENT_TERMINAL=symbols COLORTERM={colorterm} {program} {picture} a 2; echo $? > {status}")
        terminal = Terminal(check, work, display, 160, 50, line)
        try:
            time.sleep(3.0)
            shot = screenshot(display, os.path.join(work, f"greys-{colorterm or '256'}.png"))
            wait_for(status, 30)
        finally:
            terminal.close()
        greys = distinct_greys(shot, 20)
        print(f"{check}: {greys} greys with COLORTERM={colorterm!r}")
        if greys < least:
            failures.append(f"{greys} distinct greys with COLORTERM={colorterm!r}, at least {least} expected")


def run(check, program, picture, keep):
    emulator = CHECKS[check][0][0]
    for tool in ("Xvfb", "import", "convert", "identify", emulator) + (("tmux",) if CHECKS[check][2] else ()):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    try:
        import numpy  # noqa: F401
    except ImportError:
        print("skipped: numpy is not installed")
        return SKIP
    work = tempfile.mkdtemp(prefix=f"plovent-blocks-{check}-")
    xvfb, display = start_xvfb()
    failures = []
    try:
        check_captions(check, program, picture, work, display, failures)
        if check == "xterm":
            # Where xterm's own font once showed long bars of the captions'
            # colours beside them.
            check_captions(check, program, picture, work, display, failures, 200, 60)
        if CHECKS[check][3]:
            check_greys(check, program, work, display, failures)
    finally:
        xvfb.terminate()
        xvfb.wait()
    for failure in failures:
        print(f"FAIL: {failure}")
    print(f"{check}: screenshots in {work}")
    if keep:
        os.makedirs(keep, exist_ok=True)
        for name in os.listdir(work):
            if name.endswith(".png"):
                shutil.copy(os.path.join(work, name), os.path.join(keep, f"{check}_{name}"))
    if not failures and not keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    check_command.main(CHECKS, run)
