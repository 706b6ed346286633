#!/usr/bin/env python3
"""Sends plovent signals that end a process at random times, many times over.

Each run plays the picture in auto mode while recording it, either with no
display or on the terminal display of a pseudo-terminal of its own, and gets
one signal after a random delay (from before the program has set anything
up to well into the animation): SIGTERM, SIGHUP or SIGINT, or with --every,
any catchable signal whose default action ends the process. A run must end
as the signal or the program says (killed by the signal, or the program's
own status: 0 when it finished first or ignores the signal, as it does
SIGPIPE, 1 when its break handler took SIGINT), and leave:
no temporary file, a whole GIF or none, and in a terminal the terminal's
settings and primary screen as they were. Anything else is counted and the
first few are described.

    bench/signals/signal_storm.py --runs 10000 [--every] [--jobs 12] [--binary build/plovent]

Not a test: it takes minutes, and its figures go in the report.
"""
import argparse
import concurrent.futures
import os
import pty
import random
import resource
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

USUAL_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]
# Every catchable signal whose default action ends the process.
EVERY_SIGNAL = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGILL, signal.SIGTRAP, signal.SIGABRT,
                signal.SIGBUS, signal.SIGFPE, signal.SIGUSR1, signal.SIGSEGV, signal.SIGUSR2, signal.SIGPIPE,
                signal.SIGALRM, signal.SIGTERM, signal.SIGSTKFLT, signal.SIGXCPU, signal.SIGXFSZ,
                signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSYS] + \
               list(range(signal.SIGRTMIN, signal.SIGRTMAX + 1))
SIGNALS = USUAL_SIGNALS


def signal_name(sig):
    try:
        return signal.Signals(sig).name
    except ValueError:
        return 'SIGRTMIN+%d' % (sig - signal.SIGRTMIN)


def default_signals():
    # The program must meet the signals with their default actions, even
    # when this script runs under nohup (which would have SIGHUP ignored,
    # and plovent keeps a signal ignored that it was started with). No core
    # files from SIGQUIT, SIGTRAP, SIGSYS and the faults.
    for s in EVERY_SIGNAL:
        signal.signal(s, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_SETMASK, [])
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def gif_is_whole(path):
    with open(path, 'rb') as f:
        data = f.read()
    return data[:6] == b'GIF89a' and data[-1:] == b';'


def one_run(binary, picture, seed):
    rng = random.Random(seed)
    sig = rng.choice(SIGNALS)
    in_terminal = rng.random() < 0.5
    # Mostly within the first half second, where set-up and the first screens are.
    delay = rng.choice([rng.uniform(0, 0.005), rng.uniform(0, 0.05), rng.uniform(0, 0.6)])
    with tempfile.TemporaryDirectory(prefix='plovent-storm-') as folder:
        gif = os.path.join(folder, 'run.gif')
        env = {'PATH': '/usr/bin:/bin', 'HOME': folder, 'LANG': 'C.UTF-8', 'TERM': 'xterm-256color',
               'PLOVENT_RECORD': gif, 'PLOVENT_CLOCK': 'real'}
        args = [binary, picture, 'a', '2']
        problems = []
        output = b''
        if in_terminal:
            env.update({'PLOVENT_DISPLAY': 'terminal', 'PLOVENT_TERMINAL': 'symbols'})
            master, slave = pty.openpty()
            before = termios.tcgetattr(slave)

            def in_session():
                default_signals()
                os.setsid()
                import fcntl
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            proc = subprocess.Popen(args, env=env, stdin=slave, stdout=slave, stderr=slave,
                                    preexec_fn=in_session, close_fds=True)
        else:
            env['PLOVENT_DISPLAY'] = 'none'
            proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, preexec_fn=default_signals, close_fds=True)
        start = time.monotonic()
        sent = False
        status = None
        while status is None:
            now = time.monotonic() - start
            if not sent and now >= delay:
                try:
                    proc.send_signal(sig)
                except ProcessLookupError:
                    pass
                sent = True
            if in_terminal:
                ready, _, _ = select.select([master], [], [], 0.002)
                if ready:
                    try:
                        output += os.read(master, 65536)
                    except OSError:
                        pass
            else:
                time.sleep(0.002)
            status = proc.poll()
            if status is None and now > 15:
                proc.kill()
                proc.wait()
                problems.append('hung')
                status = proc.returncode
        if in_terminal:
            while True:
                ready, _, _ = select.select([master], [], [], 0.02)
                if not ready:
                    break
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                output += chunk
            after = termios.tcgetattr(slave)
            os.close(master)
            os.close(slave)
            if after != before:
                problems.append('terminal settings not given back')
            entered = output.rfind(b'\x1b[?1049h')
            if entered >= 0 and output.rfind(b'\x1b[?1049l') < entered:
                problems.append('left on the alternate screen')
        else:
            proc.stderr.close()

        expected = {-sig, 0}
        if sig == signal.SIGINT:
            expected.add(1)  # the program's break handler took SIGINT
        if status not in expected:
            problems.append('ended with %s' % (('signal %d' % -status) if status < 0 else ('status %d' % status)))
        names = sorted(os.listdir(folder))
        leftovers = [n for n in names if n != 'run.gif']
        if leftovers:
            problems.append('left ' + ', '.join(leftovers))
        if 'run.gif' in names and not gif_is_whole(gif):
            problems.append('a broken GIF')
        return {'signal': signal_name(sig), 'terminal': in_terminal, 'delay': delay, 'status': status,
                'gif': 'run.gif' in names, 'problems': problems}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--runs', type=int, default=1000)
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 4)
    parser.add_argument('--binary', default=os.path.join(root, 'build', 'plovent'))
    parser.add_argument('--picture', default=os.path.join(root, 'build', 'demo.pic'))
    parser.add_argument('--seed', type=int, default=int(time.time()))
    parser.add_argument('--every', action='store_true', help='every catchable signal whose default ends a process')
    a = parser.parse_args()
    global SIGNALS
    if a.every:
        SIGNALS = EVERY_SIGNAL

    counts = {'runs': 0, 'killed by the signal': 0, 'finished first': 0, 'break handler': 0,
              'with a GIF': 0, 'problems': 0, 'aborts': 0, 'temporary files left': 0}
    examples = []
    outcomes = {}  # (signal, display) -> {status: runs}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for r in pool.map(lambda i: one_run(a.binary, a.picture, a.seed * 1000003 + i), range(a.runs)):
            counts['runs'] += 1
            key = (r['signal'], 'terminal' if r['terminal'] else 'no display')
            outcome = ('killed by ' + signal_name(-r['status'])) if r['status'] < 0 else 'status %d' % r['status']
            outcomes.setdefault(key, {}).setdefault(outcome, 0)
            outcomes[key][outcome] += 1
            if r['status'] < 0:
                counts['killed by the signal'] += 1
            elif r['status'] == 0:
                counts['finished first'] += 1
            elif r['status'] == 1:
                counts['break handler'] += 1
            counts['with a GIF'] += r['gif']
            if r['problems']:
                counts['problems'] += 1
                if any('signal 6' in p or 'status 134' in p for p in r['problems']):
                    counts['aborts'] += 1
                if any(p.startswith('left ') and p != 'left on the alternate screen' for p in r['problems']):
                    counts['temporary files left'] += 1
                if len(examples) < 10:
                    examples.append(r)
    print('seed %d' % a.seed)
    for k, v in counts.items():
        print('%-22s %d' % (k, v))
    for key in sorted(outcomes):
        print('  %s, %s: %s' % (key[0], key[1], ', '.join('%s %d' % kv for kv in sorted(outcomes[key].items()))))
    for e in examples:
        print('  %s after %.4f s (%s): status %s: %s' % (e['signal'], e['delay'], 'terminal' if e['terminal'] else 'no display',
                                                       e['status'], '; '.join(e['problems'])))
    return 1 if counts['problems'] else 0


if __name__ == '__main__':
    sys.exit(main())
