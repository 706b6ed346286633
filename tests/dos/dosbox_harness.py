"""Runs DOS programs under DOSBox for the checks and the benchmark.

A session is a temporary folder holding the programs, a dosbox.conf and a
RUN.BAT that the autoexec calls before DOSBox exits. Headless sessions use
SDL's dummy video driver; windowed ones run on an Xvfb of their own, where
keys are typed with xdotool and DOSBox's screenshot key (Ctrl+F5) writes
the exact 320 x 200 indexed picture into the captures folder.
"""
import os
import random
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77


class Checks:
    """The failures one check finds: it goes on after a failure, so that one
    run shows them all, and reports them at the end."""

    def __init__(self, options):
        self.options = options
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)

    def expect_equal(self, actual, expected, what):
        self.expect(actual == expected, "%s: got %r, expected %r" % (what, actual, expected))

    def report(self):
        """Prints the failures, or ok; returns the exit status."""
        if self.failures:
            print("\n".join("FAIL: " + f for f in self.failures))
            return 1
        print("ok")
        return 0


def skip_unless(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("skipped: %s not available" % " and ".join(missing))
        sys.exit(SKIP)


class Session:
    def __init__(self, programs, cycles="fixed 20000"):
        self.dir = tempfile.mkdtemp(prefix="plovent-dos-")
        self.captures = os.path.join(self.dir, "captures")
        os.mkdir(self.captures)
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home)
        self.drive = os.path.join(self.dir, "c")
        os.mkdir(self.drive)
        for path in programs:
            shutil.copy(path, os.path.join(self.drive, os.path.basename(path).upper()))
        self.cycles = cycles
        self.lines = ["@ECHO OFF"]
        self.process = None
        self.log = None

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    # --- files on drive C: --------------------------------------------------
    def write(self, name, data):
        with open(os.path.join(self.drive, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.drive, name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(os.path.join(self.drive, name))

    # --- the batch file -----------------------------------------------------
    def command(self, line):
        self.lines.append(line)

    def run_and_record(self, command, tag):
        """Runs command, then writes its ERRORLEVEL (0 to 7, or 8 for 8 and
        more) to S_<tag>.TXT. Tags are short: DOS labels keep 8 characters."""
        levels = range(8, 0, -1)
        self.command(command)
        for level in levels:
            self.command("IF ERRORLEVEL %d GOTO %s_%d" % (level, tag, level))
        self.command("ECHO 0 >S_%s.TXT" % tag)
        self.command("GOTO %s_E" % tag)
        for level in levels:
            self.command(":%s_%d" % (tag, level))
            self.command("ECHO %d >S_%s.TXT" % (level, tag))
            self.command("GOTO %s_E" % tag)
        self.command(":%s_E" % tag)

    def status(self, tag):
        return int(self.read("S_%s.TXT" % tag).decode("ascii").strip())

    def ticks(self, tag):
        return int(self.read("T_%s.TXT" % tag).decode("ascii").strip())

    def record_ticks(self, tag):
        self.command("PROBE.COM T >T_%s.TXT" % tag)

    # --- DOSBox ------------------------------------------------------------
    def _write_config(self):
        with open(os.path.join(self.drive, "RUN.BAT"), "wb") as f:
            f.write(("\r\n".join(self.lines) + "\r\n").encode("ascii"))
        config = """[sdl]
usescancodes=false
autolock=false
waitonerror=false
[dosbox]
captures={captures}
[cpu]
core=normal
cycles={cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "{drive}"
c:
CALL RUN.BAT
exit
""".format(captures=self.captures, cycles=self.cycles, drive=self.drive)
        path = os.path.join(self.dir, "dosbox.conf")
        with open(path, "w") as f:
            f.write(config)
        return path

    def _environment(self, display):
        env = dict(os.environ)
        env["HOME"] = self.home  # DOSBox keeps its own settings there
        env["SDL_AUDIODRIVER"] = "dummy"
        if display is None:
            env["SDL_VIDEODRIVER"] = "dummy"
            env.pop("DISPLAY", None)
        else:
            # X11 only: when it cannot open the display SDL would otherwise
            # fall back to drawing in the terminal, and no window comes.
            env["SDL_VIDEODRIVER"] = "x11"
            env["DISPLAY"] = display
        return env

    def start_on(self, display, attempts=3, timeout=15):
        """Starts DOSBox in a window on display. Under load SDL now and then
        fails to open a display that answers other clients; DOSBox then ends
        before it has run anything, and is started again."""
        for attempt in range(attempts):
            self.start(display)
            deadline = time.monotonic() + timeout
            while self.process.poll() is None and not self._window_opened():
                if time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            if self._window_opened():
                return
            print("DOSBox opened no window on %s (attempt %d):\n%s" % (display, attempt + 1, self.log_tail()))
            self.stop()
            self.log.close()
            os.rename(os.path.join(self.dir, "dosbox.log"), os.path.join(self.dir, "dosbox-%d.log" % attempt))
            time.sleep(0.2)
        raise AssertionError("DOSBox opened no window in %d attempts" % attempts)

    def _window_opened(self):
        found = subprocess.run(["xdotool", "search", "--name", "DOSBox"],
                               env=dict(os.environ, DISPLAY=self.display), capture_output=True, text=True)
        return bool(found.stdout.split())

    def start(self, display=None):
        self.display = display
        config = self._write_config()
        self.log = open(os.path.join(self.dir, "dosbox.log"), "wb")
        self.process = subprocess.Popen(["dosbox", "-conf", config], cwd=self.dir,
                                        env=self._environment(display),
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def wait(self, timeout=90):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("DOSBox did not finish within %d s" % timeout)
        finally:
            self.log.close()

    def run(self, timeout=90):
        """Runs the batch headless, to its end."""
        self.start()
        self.wait(timeout)

    def log_tail(self):
        try:
            with open(os.path.join(self.dir, "dosbox.log"), "rb") as f:
                return f.read()[-1500:].decode("utf-8", "replace")
        except OSError:
            return ""

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class VirtualDisplay:
    """An Xvfb of our own. Xvfb's own search for a free display (-displayfd
    alone) races when several start at once: one can take over the socket
    of another that is not yet listening. So each picks a display number at
    random from a wide range and tries another when that one is taken;
    -displayfd still tells when the server is ready."""

    def __init__(self, log_path=os.devnull, attempts=20):
        self.log = open(log_path, "wb")
        chooser = random.Random()
        for _ in range(attempts):
            number = chooser.randrange(1000, 30000)
            read_end, write_end = os.pipe()
            self.process = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-nolisten", "tcp",
                 "-screen", "0", "800x600x24"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                stdout=self.log, stderr=subprocess.STDOUT)
            os.close(write_end)
            ready = b""
            deadline = time.monotonic() + 10
            with os.fdopen(read_end, "rb", buffering=0) as f:
                while not ready.endswith(b"\n") and time.monotonic() < deadline:
                    if select.select([f], [], [], 0.5)[0]:
                        chunk = f.read(16)
                        if not chunk:
                            break
                        ready += chunk
            if ready.strip() == str(number).encode():
                self.name = ":%d" % number
                self._wait_until_answering()
                return
            self.process.kill()
            self.process.wait()
        raise AssertionError("Xvfb did not start on any of %d displays" % attempts)

    def _wait_until_answering(self, timeout=10):
        deadline = time.monotonic() + timeout
        while subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=self.name),
                             capture_output=True).returncode != 0:
            if time.monotonic() > deadline:
                raise AssertionError("Xvfb %s does not answer" % self.name)
            time.sleep(0.05)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


class Window:
    """The DOSBox window on a virtual display, driven through xdotool."""

    def __init__(self, display, session, timeout=20):
        self.env = dict(os.environ, DISPLAY=display)
        self.session = session
        deadline = time.monotonic() + timeout
        while True:
            found = subprocess.run(["xdotool", "search", "--name", "DOSBox"], env=self.env,
                                   capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                self.id = ids[0]
                break
            if time.monotonic() > deadline or session.process.poll() is not None:
                raise AssertionError("no DOSBox window appeared; DOSBox %s:\n%s" % (
                    "still running" if session.process.poll() is None else
                    "ended with %s" % session.process.returncode, session.log_tail()))
            time.sleep(0.1)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.id], env=self.env,
                       timeout=10, check=True, capture_output=True)

    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), env=self.env,
                       timeout=10, check=True, capture_output=True)

    def screenshot(self, timeout=10):
        """Presses DOSBox's screenshot key and returns the new picture. The
        key is pressed again when no picture comes: a window that has only
        just appeared may not take keys yet."""
        before = set(os.listdir(self.session.captures))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.key("ctrl+F5")
            press_deadline = time.monotonic() + 1.0
            while time.monotonic() < press_deadline:
                new = sorted(set(os.listdir(self.session.captures)) - before)
                if new:
                    path = os.path.join(self.session.captures, new[-1])
                    time.sleep(0.1)  # let DOSBox finish writing it
                    return read_png(path)
                time.sleep(0.05)
        raise AssertionError("DOSBox wrote no screenshot")


def read_png(path):
    """A small PNG reader for DOSBox's screenshots: returns (width, height,
    rows, palette) with rows a list of bytes objects of palette indices (or
    of packed samples, for pictures that are not 8-bit indexed)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is not a PNG file" % path)
    pos = 8
    idat = b""
    palette = []
    width = height = depth = colour = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    raw = zlib.decompress(idat)
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            up_left = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + predictor) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows, palette, (depth, colour)
