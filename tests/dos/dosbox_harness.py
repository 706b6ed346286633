"""Runs DOS programs under DOSBox for the checks and the benchmark.

A session is a temporary folder holding the programs, a dosbox.conf and a
RUN.BAT that the autoexec calls before DOSBox exits. Headless sessions use
SDL's dummy video driver; windowed ones run on an Xvfb of their own, where
keys are typed with xdotool and DOSBox's screenshot key (Ctrl+F5) writes
the exact 320 x 200 indexed picture into the captures folder.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77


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
            env.pop("SDL_VIDEODRIVER", None)
            env["DISPLAY"] = display
        return env

    def start(self, display=None):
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

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class VirtualDisplay:
    """An Xvfb of our own, on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "800x600x24"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    raise AssertionError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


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
                raise AssertionError("no DOSBox window appeared")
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
