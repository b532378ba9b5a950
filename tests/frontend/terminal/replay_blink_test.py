#!/usr/bin/python3
"""A replay at --speed N blinks N times faster in the terminal, as its waits and race steps run.

Records a run that rests at the menu (whose title blinks) on a fast test clock, then replays it in
a pseudo-terminal at speed 1 and at speed 8 and counts how often the blinking title is drawn again
(each phase starts at its first cell, row 5 column 26) per second of real time.

Argument: the folder of the built zembo-race.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

PROGRAM = os.path.join(sys.argv[1], "zembo-race")
BLINKING_TITLE = b"\x1b[5;26H"


def run(args, env=None, keys=(), seconds=3.0):
    """The program's output in an 80x25 pseudo-terminal, `keys` typed at their times."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.pop("DISPLAY", None)
        os.environ.pop("TMUX", None)
        os.environ["TERM"] = "xterm-256color"
        os.environ["SDL_AUDIODRIVER"] = "dummy"
        os.environ.update(env or {})
        os.execv(PROGRAM, ["zembo-race", "--terminal"] + args)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out, start, sent = b"", time.monotonic(), 0
    while time.monotonic() - start < seconds:
        for at, key in keys[sent:]:
            if time.monotonic() - start >= at:
                os.write(fd, key)
                sent += 1
        ready, _, _ = select.select([fd], [], [], 0.02)
        if ready:
            try:
                out += os.read(fd, 65536)
            except OSError:
                break
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass
    try:
        while select.select([fd], [], [], 1.0)[0]:
            data = os.read(fd, 65536)
            if not data:
                break
            out += data
    except OSError:
        pass
    os.waitpid(pid, 0)
    return out


def main():
    with tempfile.TemporaryDirectory() as folder:
        recording = os.path.join(folder, "menu.zrr")
        # On a clock 8 times fast: the title passed at once, 16 s of the run at the menu, Esc.
        run(["--record", recording], {"ZR_TEST_CLOCK_RATE": "8"},
            keys=[(0.2, b" "), (2.2, b"\x1b")], seconds=3.0)
        slow = run(["--replay", recording], seconds=4.0).count(BLINKING_TITLE) / 4.0
        fast = run(["--replay", recording, "--speed", "8"], seconds=2.0).count(BLINKING_TITLE) / 2.0
        print(f"blinking title drawn {slow:.1f} times a second at speed 1, {fast:.1f} at speed 8")
        if slow < 1 or fast < 4 * slow:
            print("FAIL: the replay at speed 8 does not blink several times faster")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
