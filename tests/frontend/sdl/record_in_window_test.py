#!/usr/bin/python3
"""The window recorded and replayed end to end, on an X server of the test's own (Xvfb) with keys
typed through XTest as a person types them: a game of two rounds played with --record, the
recording replayed with --check (verified), then in the window at 16 times its pace with keys typed
at it that must not reach the game, where the picture after the race must come up again pixel for
pixel and the replay must end verified; and a recording made in the terminal, replayed in the
window.

usage: record_in_window_test.py BUILD_DIR  (exits 77, skipped, where Xvfb or libXtst is missing)"""

import ctypes
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))
SKIPPED = 77

# The program's clock ten times the real pace, as in the terminal's end-to-end tests; the window on
# the test's server whatever video driver the environment names; no OpenGL,
# whose library's leaks would fail the sanitizer build, and SDL's input-method support on X11
# keeps an allocation of the session bus's library the leak checker would report: not the
# program's.
LIBRARY_LEAKS = 'leak:libdbus-1.so\n'
ENVIRONMENT = {'ZR_TEST_CLOCK_RATE': '10', 'SDL_VIDEODRIVER': 'x11',
               'SDL_RENDER_DRIVER': 'software', 'SDL_FRAMEBUFFER_ACCELERATION': '0'}
REPLAY_SPEED = '16'


IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, error: 0)


def screenshots_tool():
    """tools/screenshots as a module: its window on Xvfb, XTest keys and the picture read back."""
    path = os.path.join(SOURCE_DIR, 'tools', 'screenshots')
    loader = importlib.machinery.SourceFileLoader('screenshots', path)
    spec = importlib.util.spec_from_loader('screenshots', loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def wait_gone(tool, screen, words, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if words not in screen.text():
            return
        time.sleep(0.05)
    raise AssertionError('the window still shows %r' % words)


def bet(tool, screen):
    tool.wait_text(screen, 'su che cavallo punti')
    screen.type('3')
    tool.wait_text(screen, 'quanto punti su')
    screen.type('100')
    tool.wait_text(screen, 'Premi un tasto per farli partire.')


def record(tool, build_dir, recording):
    """Plays two rounds with --record: the picture at the second round's start, after the race."""
    screen = tool.WindowScreen(build_dir, ['--record', recording], ENVIRONMENT)
    try:
        tool.wait_text(screen, 'Premi un tasto per iniziare.')
        screen.key(' ')
        tool.wait_text(screen, 'Premi:')
        screen.key('F2')
        tool.wait_text(screen, 'Quanti giocatori (1-4)')
        screen.type('1')
        tool.wait_text(screen, 'COME TI CHIAMI GIOC.')
        screen.type('ZOE')
        bet(tool, screen)
        screen.key('x')
        wait_gone(tool, screen, 'farli partire')
        bet(tool, screen)
        after_the_race = tool.settled(screen)
        time.sleep(3)  # long enough for the fast replay to hold it a while too
    finally:
        screen.close()  # SIGTERM: the recording ends with the run ended from outside
    return after_the_race


def replay_shows(tool, build_dir, recording, picture):
    """Replays in the window; true when the picture came up. The program's status and output."""
    screen = tool.WindowScreen(build_dir, ['--replay', recording, '--speed', REPLAY_SPEED],
                               ENVIRONMENT)
    seen = False
    try:
        screen.key('q')  # not the game's
        deadline = time.monotonic() + 60
        while not seen and screen.program.poll() is None and time.monotonic() < deadline:
            seen = screen.sample() == picture
        if screen.program.poll() is None:
            screen.key('Enter')
        status = screen.program.wait(30)
        screen.log.seek(0)
        output = screen.log.read().decode(errors='replace')
    finally:
        screen.close()
    return seen, status, output


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    build_dir = argv[0]
    if shutil.which('Xvfb') is None:
        print('Xvfb is not installed: skipped')
        return SKIPPED
    tool = screenshots_tool()
    try:
        xlib = tool.Xlib()
    except RuntimeError as error:
        print('%s: skipped' % error)
        return SKIPPED
    # The replay's window goes away when the replay ends, maybe between two requests about it.
    xlib.x.XSetErrorHandler(IGNORE_X_ERRORS)
    program = os.path.join(build_dir, 'zembo-race')
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        suppressions = os.path.join(folder, 'library_leaks.txt')
        with open(suppressions, 'w', encoding='ascii') as f:
            f.write(LIBRARY_LEAKS)
        ENVIRONMENT['LSAN_OPTIONS'] = 'suppressions=%s:print_suppressions=0' % suppressions
        recording = os.path.join(folder, 'window.zrr')
        after_the_race = record(tool, build_dir, recording)
        with open(recording, encoding='ascii') as f:
            lines = f.read().splitlines()
        if not lines[-1].startswith('end ended '):
            failures.append('the recording does not end with the run ended from outside: %r' %
                            lines[-1])

        check = subprocess.run([program, '--replay', recording, '--check'], capture_output=True,
                               text=True, timeout=60)
        if check.returncode != 0 or not check.stdout.startswith('verified: '):
            failures.append('--check: status %d, %r %r' % (check.returncode, check.stdout,
                                                          check.stderr))

        seen, status, output = replay_shows(tool, build_dir, recording, after_the_race)
        if not seen:
            failures.append('the replay in the window never showed the picture after the race')
        if status != 0 or 'verified: ' not in output:
            failures.append('the replay in the window: status %d, %r' % (status, output))
        # A recording made in the terminal replays in the window too.
        fixture = os.path.join(SOURCE_DIR, 'tests', 'recordings', 'terminal-at-a-persons-pace.zrr')
        screen = tool.WindowScreen(build_dir, ['--replay', fixture, '--speed', '64'], ENVIRONMENT)
        try:
            status = screen.program.wait(60)
            screen.log.seek(0)
            output = screen.log.read().decode(errors='replace')
        finally:
            screen.close()
        if status != 0 or 'verified: ' not in output:
            failures.append('the terminal\'s recording in the window: status %d, %r' %
                            (status, output))
    for failure in failures:
        print('FAILED: ' + failure)
    if not failures:
        print('recorded in the window, verified with --check and replayed at --speed %s' %
              REPLAY_SPEED)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
