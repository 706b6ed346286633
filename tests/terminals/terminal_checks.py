#!/usr/bin/env python3
"""plovent in real terminal emulators under Xvfb.

Each check opens an emulator on an Xvfb screen of its own, runs the built
plovent in it for a few cycles in auto mode (recording the true screen as
a GIF), takes a screenshot while the animation plays, and puts it beside
the recorded frame of that moment. It checks that the run ended by its
loop count (status 0: nothing the terminal answered at start became a key)
and that the picture on the screen has the grey levels of a real picture,
not a handful of flat bands.

    terminal_checks.py CHECK --program PLOVENT --picture DEMO.PIC [--keep DIR]

Exit 77 (skipped) when Xvfb, ImageMagick or the emulator is missing.
"""
import os
import shutil
import subprocess
import tempfile
import time
import check_command

SKIP = 77

# name: (emulator command before "-e", environment, least distinct colours
# on the screen, the output mode expected)
CHECKS = {
    # TERM=xterm, xterm's default: blocks in 256 colours, not 8.
    "xterm": (["xterm", "-geometry", "160x50"], {}, 24),
    # A VT340 answers with sixels in its attributes.
    "xterm_vt340": (["xterm", "-ti", "vt340", "-geometry", "160x50"], {}, 48),
    "mlterm": (["mlterm", "-g", "160x50"], {}, 48),
    # mlterm also shows iTerm2's inline images: the GIFs of that output.
    "mlterm_iterm_images": (["mlterm", "-g", "160x50"], {"PLOVENT_TERMINAL": "iterm"}, 48),
    "kitty": (["kitty", "-o", "remember_window_size=no", "-o", "initial_window_width=1000",
               "-o", "initial_window_height=700"], {"LIBGL_ALWAYS_SOFTWARE": "1"}, 48),
    # tmux passes no pixels unless it is let to: blocks, in 256 colours.
    "tmux_in_xterm": (["xterm", "-geometry", "160x50"], {}, 24),
    # With allow-passthrough on, kitty's images reach kitty through tmux,
    # each at its place in the pane.
    "tmux_passthrough_in_kitty": (["kitty", "-o", "remember_window_size=no", "-o", "initial_window_width=1000",
                                   "-o", "initial_window_height=700"], {"LIBGL_ALWAYS_SOFTWARE": "1"}, 48),
}


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def frame_at(gif, seconds, out_png):
    """The recorded frame shown `seconds` after the recording's start."""
    delays = subprocess.run(["identify", "-format", "%T\n", gif], capture_output=True, text=True).stdout.split()
    elapsed, index = 0.0, 0
    for i, d in enumerate(delays):
        if elapsed > seconds:
            break
        index = i
        elapsed += int(d) / 100.0
    subprocess.run(["convert", f"{gif}[0-{index}]", "-coalesce", "-delete", "0--2", "-scale", "200%x240%", out_png],
                   check=True)


def distinct_colours(png):
    return int(subprocess.run(["identify", "-format", "%k", png], capture_output=True, text=True).stdout or 0)


def mean_brightness(png):
    """The screenshot's mean grey, from 0 (all black) to 1."""
    out = subprocess.run(["convert", png, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True).stdout
    return float(out or 0)


def run(check, program, picture, keep):
    emulator, extra_env, least_colours = CHECKS[check]
    for tool in ("Xvfb", "import", "convert", "identify", emulator[0]) + (("tmux",) if "tmux" in check else ()):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    work = tempfile.mkdtemp(prefix=f"plovent-{check}-")
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display)
        for v in ("TERM", "COLORTERM", "TMUX", "STY", "KITTY_WINDOW_ID", "MLTERM", "TERM_PROGRAM",
                  "PLOVENT_TERMINAL", "PLOVENT_DISPLAY", "PLOVENT_CLOCK"):
            env.pop(v, None)
        env.update(extra_env)
        status_file = os.path.join(work, "status")
        gif = os.path.join(work, "true_screen.gif")
        run_line = (f"PLOVENT_RECORD={gif} {program} {picture} a 8 'in a real terminal'; "
                    f"echo $? > {status_file}")
        tmux_socket = f"plovent-check-{os.getpid()}"
        if "tmux" in check:
            config = os.path.join(work, "tmux.conf")
            with open(config, "w") as f:
                f.write("set -g allow-passthrough on\n" if "passthrough" in check else "")
            # The pane stays after the run, so that its title can be read.
            run_line = (f"tmux -L {tmux_socket} -f {config} new-session \"{run_line}\" \\; "
                        f"set-option -g remain-on-exit on")
        started = time.monotonic()
        emu = subprocess.Popen(emulator + ["-e", "sh", "-c", run_line], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A shot while the animation plays, once the picture is up (an
        # emulator may take seconds to start on a busy machine).
        shot = os.path.join(work, "screen.png")
        time.sleep(2.0)
        while True:
            subprocess.run(["import", "-display", display, "-window", "root", shot], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shot_at = time.monotonic() - started
            if distinct_colours(shot) >= least_colours or shot_at > 12 or os.path.exists(status_file):
                break
            time.sleep(0.5)
        while not os.path.exists(status_file) and time.monotonic() - started < 60:
            time.sleep(0.2)
        time.sleep(0.3)
        # Inside tmux the pane stays: the picture must not stay with it.
        after = os.path.join(work, "after.png")
        subprocess.run(["import", "-display", display, "-window", "root", after], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pane_title = ""
        if "tmux" in check:
            pane_title = subprocess.run(["tmux", "-L", tmux_socket, "display-message", "-p", "#{pane_title}"],
                                        capture_output=True, text=True).stdout.strip()
            subprocess.run(["tmux", "-L", tmux_socket, "kill-server"], capture_output=True)
        emu.terminate()
        emu.wait(timeout=10)
        status = open(status_file).read().strip() if os.path.exists(status_file) else "none"

        beside = os.path.join(work, "beside.png")
        if os.path.exists(gif):
            frame = os.path.join(work, "true_frame.png")
            frame_at(gif, max(shot_at - 0.3, 0), frame)
            subprocess.run(["convert", shot, frame, "-background", "gray30", "-gravity", "north", "+append", beside],
                           check=True)
        colours = distinct_colours(shot)
        print(f"{check}: status {status}, {colours} distinct colours on the screen; pictures in {work}")
        failed = False
        if status != "0":
            print(f"FAIL: the run should end by its loop count (0), not {status}")
            failed = True
        if "Gi=" in pane_title or "\x1b" in pane_title:
            print(f"FAIL: a query reached tmux's pane title: {pane_title!r}")
            failed = True
        if colours < least_colours:
            print(f"FAIL: at least {least_colours} colours expected on the screen")
            failed = True
        # A picture left behind shows as the picture's many colours at
        # the picture's brightness; a shell's text is few colours (a
        # bitmap font), or little light on black (an antialiased one).
        playing, left = mean_brightness(shot), mean_brightness(after)
        left_colours = distinct_colours(after)
        print(f"{check}: after the run {left_colours} colours, mean grey {left:.4f} (playing: {playing:.4f})")
        if left_colours >= least_colours and left > playing / 4:
            print("FAIL: the picture is still on the screen after the run")
            failed = True
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name in ("screen.png", "beside.png", "after.png"):
                if os.path.exists(os.path.join(work, name)):
                    shutil.copy(os.path.join(work, name), os.path.join(keep, f"{check}_{name}"))
        if not failed and not keep:
            shutil.rmtree(work, ignore_errors=True)
        return 1 if failed else 0
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    check_command.main(CHECKS, run)
