"""Checks of PLOVENT.COM under DOSBox, one per command-line name.

Headless checks run batch files that record each run's ERRORLEVEL and use
PROBE.COM to read the tick count, the video mode and the text screen.
Windowed checks run DOSBox on an Xvfb of their own, type keys into it and
read its screenshots.
"""
import argparse
import fcntl
import os
import select
import subprocess
import sys
import tempfile
import termios
import time

from dosbox_harness import Checks, Session, VirtualDisplay, Window, skip_unless

FRAME_WIDTH, FRAME_HEIGHT, FRAMES = 128, 120, 12

USAGE = [
    "Display must be on a IBM VGA(MCGA) or equivalent display.",
    "The file name to be written must be on the",
    "command line. The command line format is:",
    " <prog name> <picture name> <mode> <program loops> <Screen text>",
    "If mode is a, program will loop 12 times and end",
    "If loop number is not entered 12 are assumed",
    "On program exit env = ESC=2, K/B=1, Error=3, Loop cnt=0",
    "Version 6.0",
]
LABEL_LINE = b"      FAST                SLOW\r\n"
TITLE_LINE = b"Plovent Quirasette\r\n"
MEMORY_MESSAGE = b"PC Memory is not large enough for program buffers\r\n"
TICKS_PER_CYCLE = 36  # twelve steps of three ticks


def frame_pixel(k, r, c):
    # Each frame starts at its own grey (5k mod 64 differs for k = 0 to 11)
    # and every row and column moves on by one, so a panel holding a whole
    # frame tells which frame it is, and a row or column out of place shows.
    return (5 * k + r + c) & 63


def picture():
    return bytes(frame_pixel(k, r, c) for k in range(FRAMES) for r in range(FRAME_HEIGHT)
                 for c in range(FRAME_WIDTH))


class Check(Checks):
    def session(self, **kwargs):
        s = Session([self.options.program, self.options.probe], **kwargs)
        s.write("PIC.RAW", picture())
        return s


def screen_lines(session, name):
    return session.read(name).decode("cp437").split("\r\n")


# --- headless checks ----------------------------------------------------

def check_usage(check):
    """No picture name, or one that begins with '?': the usage text on the
    console and exit status 3."""
    cases = [("U1", ""), ("U2", " ?"), ("U3", " ?HELP PIC.RAW a 3")]
    s = check.session()
    for tag, arguments in cases:
        s.command("CLS")
        s.run_and_record("PLOVENT.COM" + arguments, tag)
        s.command("PROBE.COM S >V_%s.TXT" % tag)
    s.run()
    for tag, arguments in cases:
        check.expect_equal(s.status(tag), 3, "status of PLOVENT%s" % arguments)
        check.expect_equal(screen_lines(s, "V_%s.TXT" % tag)[:9], USAGE + [""],
                           "screen after PLOVENT%s" % arguments)
    s.cleanup()


def check_cannot_open(check):
    """A picture file that cannot be opened: the Can't open line (standard
    error, which DOS leaves on the console) and the usage text, status 3. A
    picture file shorter than twelve frames is refused too."""
    s = check.session()
    s.write("SHORT.RAW", bytes(1000))
    cases = [("C1", "NOFILE.RAW", ['Can\'t open "NOFILE.RAW" for input'] + USAGE),
             ("C2", '""', ['Can\'t open "" for input'] + USAGE),
             ("C3", "SHORT.RAW", None)]
    for tag, name, _ in cases:
        s.command("CLS")
        s.run_and_record("PLOVENT.COM %s a 1" % name, tag)
        s.command("PROBE.COM S >V_%s.TXT" % tag)
    s.run()
    for tag, name, lines in cases:
        check.expect_equal(s.status(tag), 3, "status with picture name %s" % name)
        screen = screen_lines(s, "V_%s.TXT" % tag)
        if lines is not None:
            check.expect_equal(screen[:len(lines) + 1], lines + [""], "screen with picture name %s" % name)
        else:
            check.expect(screen[0].startswith('Picture file "SHORT.RAW" is too short'),
                         "screen with a short picture file: %r" % screen[:2])
    s.cleanup()


def check_memory(check):
    """With 400 KiB taken by a resident program first, the frame store does
    not fit: the memory message on standard output, status 3, whatever the
    arguments and before any of them is looked at. In a block too small for
    the program's own data and stack, the start-up says the same."""
    s = check.session()
    s.run_and_record("PROBE.COM R 400", "R")
    cases = [("M1", "?"), ("M2", "PIC.RAW a 0"), ("M3", "")]
    for tag, arguments in cases:
        s.run_and_record("PLOVENT.COM %s >O_%s.TXT" % (arguments, tag), tag)
    s.run()
    check.expect_equal(s.status("R"), 0, "status of the resident memory holder")
    for tag, arguments in cases:
        check.expect_equal(s.status(tag), 3, "status of PLOVENT %s" % arguments)
        check.expect_equal(s.read("O_%s.TXT" % tag), MEMORY_MESSAGE, "standard output of PLOVENT %s" % arguments)
    s.cleanup()

    # Loaded into a hole of 16 KiB (or 40 KiB) below another program's
    # memory, PLOVENT.COM's own data and stack do not fit (or the frame
    # store does not): the same message, and nothing written past its block
    # but what DOS itself writes when it loads a program there (a program
    # that only ends, QUIT.COM, shows how much that is).
    for tag, kib in [("S", 16), ("T", 40)]:
        s = check.session()
        s.write("QUIT.COM", b"\xcd\x20")  # INT 20h
        s.run_and_record("PROBE.COM H %d" % kib, "H")
        s.command("QUIT.COM")
        s.command("PROBE.COM K >K_Q.TXT")
        s.run_and_record("PLOVENT.COM PIC.RAW a 0 >O_%s.TXT" % tag, tag)
        s.command("PROBE.COM K >K_P.TXT")
        s.run()
        check.expect_equal(s.status("H"), 0, "status of the hole maker, %d KiB" % kib)
        check.expect_equal(s.status(tag), 3, "status of PLOVENT in %d KiB" % kib)
        check.expect_equal(s.read("O_%s.TXT" % tag), MEMORY_MESSAGE, "standard output of PLOVENT in %d KiB" % kib)
        after_quit = s.read("K_Q.TXT")
        check.expect(after_quit.startswith(b"memory chain intact"), "memory after QUIT.COM: %r" % after_quit)
        check.expect_equal(s.read("K_P.TXT"), after_quit, "memory after PLOVENT ran in %d KiB" % kib)
        s.cleanup()


def run_native_in_terminal(native, arguments, stdout_path, timeout=30):
    """Runs the native plovent with a pseudo-terminal as its controlling
    terminal, standard input and standard error, and standard output
    redirected to stdout_path. Returns (status, what the terminal got)."""
    master, slave = os.openpty()
    environment = dict(os.environ, PLOVENT_DISPLAY="none", TERM="xterm")
    with open(stdout_path, "wb") as out:
        process = subprocess.Popen([native] + arguments, stdin=slave, stdout=out, stderr=slave,
                                   start_new_session=True, env=environment,
                                   preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    shown = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if select.select([master], [], [], 0.1)[0]:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal is gone with the program
                break
            if not chunk:
                break
            shown += chunk
        elif process.poll() is not None:
            break
    os.close(master)
    try:
        status = process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError("the native plovent did not end")
    return status, shown


def check_redirected_usage(check):
    """Direct console output goes to standard output, as DOS 2 and later
    send it: with standard output redirected the usage lines are in the
    file, while the Can't open line (standard error) stays on the screen.
    The native plovent, in a terminal with its standard output redirected,
    does the same."""
    s = check.session()
    s.command("CLS")
    s.run_and_record("PLOVENT.COM NOSUCH >OUT.TXT", "D")
    s.command("PROBE.COM S >V_D.TXT")
    s.run()
    cannot_open = 'Can\'t open "NOSUCH" for input'
    check.expect_equal(s.status("D"), 3, "status of PLOVENT NOSUCH >OUT.TXT")
    dos_file = s.read("OUT.TXT")
    check.expect_equal(dos_file.decode("ascii").split("\r\n"), USAGE + [""], "OUT.TXT")
    screen = screen_lines(s, "V_D.TXT")
    check.expect_equal(screen[:2], [cannot_open, ""], "screen after PLOVENT NOSUCH >OUT.TXT")
    s.cleanup()

    if not check.options.native:
        return
    with tempfile.TemporaryDirectory(prefix="plovent-native-") as folder:
        out_path = os.path.join(folder, "out.txt")
        status, shown = run_native_in_terminal(check.options.native, ["NOSUCH"], out_path)
        with open(out_path, "rb") as f:
            native_file = f.read()
    check.expect_equal(status, 3, "status of the native plovent NOSUCH >out.txt")
    check.expect_equal(native_file, dos_file.replace(b"\r\n", b"\n"),
                       "the native plovent's standard output, against DOS's OUT.TXT in host line ends")
    terminal_text = shown.decode("utf-8", "replace")
    check.expect(cannot_open in terminal_text, "the terminal did not show %r: %r" % (cannot_open, terminal_text))
    check.expect(not any(line in terminal_text for line in USAGE),
                 "the terminal showed usage lines: %r" % terminal_text)


def check_auto_cycles(check):
    """Auto mode plays the loop count of cycles and ends with status 0. The
    tick count is read before and after each run: DOSBox's timer follows the
    emulated machine, so a run of n cycles lasts 36 n ticks more than the
    run of 0 cycles (start-up and end alone), within a tick or two, however
    busy the host is."""
    cases = [("A0", "0", 0), ("A1", "1", 1), ("A2", "2x", 2)]
    s = check.session()
    for tag, loops, _ in cases:
        s.record_ticks(tag + "B")
        s.run_and_record("PLOVENT.COM PIC.RAW a %s" % loops, tag)
        s.record_ticks(tag + "E")
        s.command("PROBE.COM M >M_%s.TXT" % tag)
    s.run()
    lengths = {}
    for tag, loops, cycles in cases:
        check.expect_equal(s.status(tag), 0, "status with loop count %s" % loops)
        check.expect_equal(s.read("M_%s.TXT" % tag), b"3\r\n", "video mode after loop count %s" % loops)
        lengths[cycles] = s.ticks(tag + "E") - s.ticks(tag + "B")
    for tag, loops, cycles in cases[1:]:
        animation = lengths[cycles] - lengths[0]
        check.expect(abs(animation - TICKS_PER_CYCLE * cycles) <= 2,
                     "loop count %s: the run lasted %d ticks more than with 0, expected %d" %
                     (loops, animation, TICKS_PER_CYCLE * cycles))
    check.expect(lengths[0] <= 10, "the run with loop count 0 lasted %d ticks" % lengths[0])
    s.cleanup()


def check_redirected_captions(check):
    """With standard output redirected to a file, the caption lines go there,
    each line ended by CR LF; the screen text only with exactly four
    arguments."""
    cases = [("R3", "PIC.RAW a 0", LABEL_LINE + TITLE_LINE),
             ("R4", 'PIC.RAW a 0 "Hi %%s there"', LABEL_LINE + b"Hi %s there" + TITLE_LINE),
             ("R5", "PIC.RAW a 0 text more", LABEL_LINE + TITLE_LINE)]
    s = check.session()
    for tag, arguments, _ in cases:
        s.run_and_record("PLOVENT.COM %s >O_%s.TXT" % (arguments, tag), tag)
    s.run()
    for tag, arguments, expected in cases:
        check.expect_equal(s.status(tag), 0, "status of PLOVENT %s" % arguments)
        check.expect_equal(s.read("O_%s.TXT" % tag), expected, "standard output of PLOVENT %s" % arguments)
    s.cleanup()


def check_start_up(check):
    """What the start-up hands the program: its own name from the
    environment, then the command tail split at blanks with double quotes
    grouping; and the INT 23h entry, raised with DS, ES and the stack
    elsewhere, reaches the registered handler with the previous vector put
    back. (DOSBox itself never raises INT 23h for Ctrl-C: it hands the
    character 3 to the program instead.)"""
    s = check.session()
    s.command('PROBE.COM A "two words" plain "joined"on \\back >O_A.TXT')
    s.run_and_record("PROBE.COM B >O_B.TXT", "B")
    s.run()
    check.expect_equal(s.read("O_A.TXT").decode("ascii").split("\r\n"),
                       ["[C:\\PROBE.COM]", "[A]", "[two words]", "[plain]", "[joinedon]", "[\\back]", ""],
                       "arguments")
    check.expect_equal(s.status("B"), 7, "status from the break handler")
    check.expect_equal(s.read("O_B.TXT"), b"previous vector back\r\n", "INT 23h vector after the break")
    s.cleanup()


def check_dos_versions(check):
    """Below DOS 2.0 the program ends at once and prints nothing (status 0,
    even for a request that would show the usage); DOS 2 has no program name
    in the environment, so the name handed on is PLOVENT; DOS 2 runs the
    program as usual."""
    s = check.session()
    s.command("VER SET 1 0")
    s.run_and_record("PLOVENT.COM ? >O_V1.TXT", "V1")
    s.command("VER SET 2 11")
    s.command("PROBE.COM A x >O_A.TXT")
    s.run_and_record("PLOVENT.COM ? >O_V2.TXT", "V2")
    s.command("VER SET 5 0")
    s.run()
    check.expect_equal(s.status("V1"), 0, "status on DOS 1.0")
    check.expect_equal(s.read("O_V1.TXT"), b"", "output on DOS 1.0")
    check.expect_equal(s.read("O_A.TXT"), b"[PLOVENT]\r\n[A]\r\n[x]\r\n", "arguments on DOS 2.11")
    check.expect_equal(s.status("V2"), 3, "status of a usage request on DOS 2.11")
    check.expect_equal(s.read("O_V2.TXT").decode("ascii").split("\r\n")[:8], USAGE, "usage on DOS 2.11")
    s.cleanup()


# --- windowed checks ----------------------------------------------------

def is_animation_screen(shot):
    width, height, rows, _, _ = shot
    return (width, height) == (320, 200) and any(rows[r][c] for r in range(184, 192) for c in range(320))


def run_windowed(check, arguments, action, timeout=40):
    """Runs PLOVENT with arguments in a DOSBox window, waits for the
    animation screen, then calls action(window, first_screenshot). Returns
    the session, with the run's status in S_W.TXT and the video mode after
    it in M_W.TXT."""
    skip_unless("dosbox", "Xvfb", "xdotool")
    s = check.session()
    s.run_and_record("PLOVENT.COM " + arguments, "W")
    s.command("PROBE.COM M >M_W.TXT")
    display = VirtualDisplay(os.path.join(s.dir, "xvfb.log"))
    try:
        s.start_on(display.name)
        try:
            window = Window(display.name, s)
        except AssertionError as e:
            with open(os.path.join(s.dir, "xvfb.log"), "rb") as f:
                probe = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                                       env=dict(os.environ, DISPLAY=display.name))
                raise AssertionError("%s\nXvfb %s %s, running: %s, answers: %r %r:\n%s" % (
                    e, display.name, os.path.exists("/tmp/.X11-unix/X" + display.name[1:]),
                    display.process.poll() is None, probe.stdout, probe.stderr,
                    f.read()[-1500:].decode("utf-8", "replace")))
        deadline = time.monotonic() + timeout
        while True:
            shot = window.screenshot()
            if is_animation_screen(shot):
                break
            if time.monotonic() > deadline:
                raise AssertionError("the animation screen did not appear")
            time.sleep(0.2)
        action(window, shot)
        s.wait(timeout)
    finally:
        s.stop()
        display.close()
    return s


def key_check(keys, expected_status):
    def run(check):
        s = run_windowed(check, "PIC.RAW", lambda window, _: window.key(*keys))
        check.expect_equal(s.status("W"), expected_status, "status after %s" % "+".join(keys))
        check.expect_equal(s.read("M_W.TXT"), b"3\r\n", "video mode after %s" % "+".join(keys))
        s.cleanup()
    run.__doc__ = "A key press during the animation (%s) ends it with status %d, text mode back." % (
        " ".join(keys), expected_status)
    return run


def panel_frame(rows, left):
    """The frame number a panel holds whole, or None."""
    first = rows[0][left]
    candidates = [k for k in range(FRAMES) if frame_pixel(k, 0, 0) == first]
    for k in candidates:
        if all(rows[r][left + c] == frame_pixel(k, r, c) for r in range(FRAME_HEIGHT) for c in range(FRAME_WIDTH)):
            return k
    return None


def check_screen_picture(check):
    """A screenshot during the run: each panel holds one whole frame of the
    picture file, the gaps beside them are 0, the captions lie in their
    bands' colours and nowhere else, and the palette is the grey ramp with
    red, green and blue after it."""
    text = "Quirasette"
    shots = []

    def look(window, shot):
        # Frames go straight to the visible screen; a screenshot that caught
        # a copy half done is taken again.
        for _ in range(5):
            if panel_frame(shot[2], 0) is not None and panel_frame(shot[2], 160) is not None:
                break
            time.sleep(0.1)
            shot = window.screenshot()
        shots.append(shot)
        window.key("Escape")

    arguments = ["x", "5", text]
    s = run_windowed(check, 'PIC.RAW %s %s "%s"' % tuple(arguments), look)
    check.expect_equal(s.status("W"), 2, "status after Escape")
    check.expect_equal(s.read("M_W.TXT"), b"3\r\n", "video mode after Escape")
    width, height, rows, palette, form = shots[0]
    check.expect_equal(form, (8, 3), "screenshot depth and colour type")

    check.expect(panel_frame(rows, 0) is not None, "the fast panel does not hold one whole frame")
    check.expect(panel_frame(rows, 160) is not None, "the slow panel does not hold one whole frame")
    for r in range(FRAME_HEIGHT):
        if any(rows[r][c] for c in list(range(128, 160)) + list(range(288, 320))):
            check.expect(False, "row %d beside the panels is not 0" % r)
            break

    def nonzero(r0, r1, c0=0, c1=320):
        return {rows[r][c] for r in range(r0, r1) for c in range(c0, c1)} - {0}

    column = (38 - len(text)) // 2 * 8
    bands = [  # rows, columns where glyphs must be, colour
        (120, 128, [(48, 80), (208, 240)], 64),        # FAST, SLOW
        (144, 152, [(column, column + 8 * len(text))], 63),
        (184, 192, [(96, 240)], 65),                   # the title
    ]
    for r0, r1, spans, colour in bands:
        check.expect_equal(nonzero(r0, r1), {colour}, "colours of rows %d to %d" % (r0, r1 - 1))
        covered = {c for r in range(r0, r1) for c in range(320) if rows[r][c]}
        allowed = {c for a, b in spans for c in range(a, b)}
        check.expect(covered <= allowed, "glyph pixels of rows %d to %d outside their text" % (r0, r1 - 1))
        for a, b in spans:
            check.expect(any(c in covered for c in range(a, b)), "no glyphs in rows %d to %d, columns %d to %d" %
                         (r0, r1 - 1, a, b - 1))
    for r0, r1 in [(128, 144), (152, 184), (192, 200)]:
        check.expect_equal(nonzero(r0, r1), set(), "colours of rows %d to %d" % (r0, r1 - 1))

    greys = palette[:64]
    check.expect(all(r == g == b for r, g, b in greys), "palette 0 to 63 is not grey")
    check.expect([g[0] for g in greys] == sorted(g[0] for g in greys) and greys[0][0] == 0
                 and greys[63][0] >= 250, "palette 0 to 63 is not a ramp from black to white")
    for index, channel in [(64, 0), (65, 1), (66, 2)]:
        entry = palette[index]
        check.expect(entry[channel] >= 250 and sum(entry) == entry[channel],
                     "palette %d is %r" % (index, entry))
    s.cleanup()
    if check.options.virtual_pc:
        compare_with_virtual_pc(check, shots[0], arguments)


def compare_with_virtual_pc(check, shot, arguments):
    """The same run on the virtual PC of the native build presents, among
    its screens, one with the same two frames as the DOSBox screenshot: its
    panels must be the same bytes, its caption text in the same cells with
    the same colours (the fonts differ), and its DAC the same colours."""
    _, _, rows, palette, _ = shot
    with tempfile.TemporaryDirectory(prefix="plovent-vpc-") as folder:
        picture_path = os.path.join(folder, "PIC.RAW")
        with open(picture_path, "wb") as f:
            f.write(picture())
        output = os.path.join(folder, "screens.bin")
        # Escape after 13 cycles: every pair of frames has been shown by then.
        subprocess.run([check.options.virtual_pc, picture_path, output, str(13 * TICKS_PER_CYCLE + 10),
                        "PICTURE"] + arguments, check=True, timeout=60)
        with open(output, "rb") as f:
            data = f.read()
    size = 64000 + 768
    screens = [data[i:i + size] for i in range(0, len(data), size)]
    wanted = (panel_frame(rows, 0), panel_frame(rows, 160))
    match = None
    for screen in screens:
        host_rows = [screen[y * 320:(y + 1) * 320] for y in range(200)]
        if host_rows[0][0] == rows[0][0] and host_rows[0][160] == rows[0][160] and \
                (panel_frame(host_rows, 0), panel_frame(host_rows, 160)) == wanted:
            match = (host_rows, screen[64000:])
            break
    if match is None:
        check.expect(False, "the virtual PC never showed fast frame %s with slow frame %s" % wanted)
        return
    host_rows, dac = match
    for y in range(FRAME_HEIGHT):
        if host_rows[y] != rows[y]:
            check.expect(False, "row %d differs from the virtual PC's" % y)
            break

    def cell_colours(picture_rows, top, left):
        return {picture_rows[y][x] for y in range(top, top + 8) for x in range(left, left + 8)} - {0}

    differing = [(top // 8, left // 8) for top in range(120, 200, 8) for left in range(0, 320, 8)
                 if cell_colours(rows, top, left) != cell_colours(host_rows, top, left)]
    check.expect(not differing, "text cells (row, column) that differ from the virtual PC's: %s" % differing[:10])

    # The glyphs are drawn differently but in the same weight: each caption
    # cell holds about as much ink as DOSBox's, and all of them together
    # nearly the same. A font of one-pixel strokes has about half.
    def ink(picture_rows, top, left):
        return sum(1 for y in range(top, top + 8) for x in range(left, left + 8) if picture_rows[y][x])

    inks = [((top // 8, left // 8), ink(rows, top, left), ink(host_rows, top, left))
            for top in range(120, 200, 8) for left in range(0, 320, 8)]
    unlike = [(cell, theirs, ours) for cell, theirs, ours in inks if abs(theirs - ours) > 0.3 * max(theirs, ours)]
    check.expect(not unlike, "caption cells (row, column) whose ink differs from DOSBox's by more than 30 %%"
                 " (DOSBox's pixels, ours): %s" % unlike[:10])
    theirs_total, ours_total = sum(i[1] for i in inks), sum(i[2] for i in inks)
    check.expect(abs(theirs_total - ours_total) <= 0.15 * theirs_total,
                 "caption ink in all: DOSBox %d pixels, the virtual PC %d" % (theirs_total, ours_total))

    # And in the same place in its cell: the mean column of the caption
    # cells' ink, from the cell's left edge.
    def ink_columns(picture_rows):
        return [x - left for top in range(120, 200, 8) for left in range(0, 320, 8)
                for y in range(top, top + 8) for x in range(left, left + 8) if picture_rows[y][x]]

    theirs_columns, ours_columns = ink_columns(rows), ink_columns(host_rows)
    if theirs_columns and ours_columns:
        theirs_centre = sum(theirs_columns) / len(theirs_columns)
        ours_centre = sum(ours_columns) / len(ours_columns)
        print("caption ink centred %.2f px into the cell, DOSBox's %.2f px" % (ours_centre, theirs_centre))
        check.expect(abs(theirs_centre - ours_centre) <= 0.4,
                     "the captions' ink is centred %.2f px into the cell, DOSBox's %.2f px"
                     % (ours_centre, theirs_centre))
    colours = [tuple(dac[i * 3:i * 3 + 3]) for i in range(256)]
    off = [i for i in range(256)
           if any(abs(palette[i][j] - colours[i][j] * 255 / 63) > 3 for j in range(3))]
    check.expect(not off, "DAC entries that differ from the virtual PC's: %s (DOSBox %r, virtual PC %r)" %
                 (off[:10], [palette[i] for i in off[:3]], [colours[i] for i in off[:3]]))


CHECKS = {
    "usage": check_usage,
    "cannot_open": check_cannot_open,
    "memory": check_memory,
    "auto_cycles": check_auto_cycles,
    "redirected_captions": check_redirected_captions,
    "redirected_usage": check_redirected_usage,
    "start_up": check_start_up,
    "versions": check_dos_versions,
    "key_escape": key_check(["Escape"], 2),
    "key_letter": key_check(["q"], 1),
    "key_f1": key_check(["F1"], 1),
    "key_ctrl_c": key_check(["ctrl+c"], 1),
    "screen_picture": check_screen_picture,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--virtual-pc", help="the tool that runs the native build's virtual PC")
    parser.add_argument("--native", help="the native plovent, to compare with")
    options = parser.parse_args()
    skip_unless("dosbox")
    check = Check(options)
    CHECKS[options.check](check)
    return check.report()


if __name__ == "__main__":
    sys.exit(main())
