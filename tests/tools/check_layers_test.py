#!/usr/bin/env python3
"""tools/check-layers on a copy of the tree with a bad include or link planted: each is caught and
named, and the copy as it is passes.

  tests/tools/check_layers_test.py BUILD/layer-graph.txt
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, 'tools', 'check-layers')
GRAPH = None  # the build's graph, from the command line

# (what is planted, the file, the line put at its top (the whole of a file that is new), what the
# check says)
INCLUDE_CASES = [
    ('a game-flow file in the race', 'src/race/track_screen.cpp', '#include "game/menu.h"',
     ['src/race/track_screen.cpp:1: includes game/menu.h, of zr_game, which zr_race does not link',
      'the race reads the game record and includes no game-flow file']),
    ('the same, relative', 'src/race/track_screen.cpp', '#include "../game/menu.h"',
     ['src/race/track_screen.cpp:1: includes ../game/menu.h, of zr_game, which zr_race does not '
      'link',
      'src/race/track_screen.cpp:1: #include ../game/menu.h']),
    ('the window in the terminal, relative', 'src/frontend/terminal/terminal_audio.cpp',
     '#include "../sdl/window.h"',
     ['includes ../sdl/window.h, of zr_frontend_sdl, which zr_frontend_terminal does not link',
      'the terminal uses no window']),
    ('a library not linked, and no rule against it', 'src/frontend/headless/headless_host.cpp',
     '#include "frontend/common/cga_look.h"',
     ['src/frontend/headless/headless_host.cpp:1: includes frontend/common/cga_look.h, of '
      'zr_frontend_common, which zr_frontend_headless does not link']),
    ('SDL in the console layer', 'src/console/console.cpp', '#include <SDL.h>',
     ['src/console/console.cpp:1: includes SDL.h, but zr_console links none of PkgConfig::SDL2',
      'the console layer includes nothing of game, race or frontend']),
    ('a POSIX header in what the front ends share', 'src/frontend/common/options.cpp',
     '#include <unistd.h>', ['what the front ends share is SDL-free and POSIX-free']),
    ('a test helper the test does not link', 'tests/frontend/posix/exit_signals_test.cpp',
     '#include "support/pty_pair.h"',
     ['tests/frontend/posix/exit_signals_test.cpp:1: includes support/pty_pair.h, of zr_test_pty, '
      'which test_frontend_posix_exit_signals does not link']),
    ('the window through a header no target claims', 'tests/game/game_run.h',
     '#include "frontend/sdl/window.h"',
     ['includes frontend/sdl/window.h (through tests/game/game_run.h), of zr_frontend_sdl, which '
      'test_game_']),
    ('a new header of a folder', 'src/race/planted.h', '#include "game/menu.h"',
     ['src/race/planted.h:1: includes game/menu.h, of zr_game, which zr_race does not link']),
]

# (what is planted, the line added to the graph, what the check says)
LINK_CASES = [
    ('the window linked by the terminal', 'link\tzr_frontend_terminal\tzr_frontend_sdl',
     ["the terminal and its tests link no window and no X11, only SDL's audio output: "
      'zr_frontend_terminal reaches PkgConfig::X11, zr_frontend_sdl']),
    ('the window linked by a test of the terminal',
     'link\ttest_frontend_terminal_terminal_end\tzr_test_window_at_moment',
     ["the terminal and its tests link no window and no X11, only SDL's audio output: "
      'test_frontend_terminal_terminal_end reaches']),
    ('the game linked by the race', 'link\tzr_race\tzr_game',
     ['the race links the game record, not the game: zr_race reaches zr_game']),
]


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.mkdtemp(prefix='zr-layers-')
        for folder in ['src', 'tests', 'bench', 'fuzz', 'tools']:
            shutil.copytree(os.path.join(SOURCE, folder), os.path.join(cls.tree, folder),
                            ignore=shutil.ignore_patterns('corpus', '__pycache__'))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree)

    def check(self, graph=None):
        done = subprocess.run(
            [sys.executable, SCRIPT, '--graph', graph or GRAPH, '--root', self.tree],
            capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_the_tree_as_it_is_passes(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)

    def test_a_planted_include_is_caught_and_named(self):
        for why, path, line, expected in INCLUDE_CASES:
            with self.subTest(why):
                full = os.path.join(self.tree, path)
                before = None
                if os.path.exists(full):
                    with open(full, encoding='utf-8') as original:
                        before = original.read()
                with open(full, 'w', encoding='utf-8') as planted:
                    planted.write(line + '\n' + (before or ''))
                try:
                    status, output = self.check()
                finally:
                    if before is None:
                        os.remove(full)
                    else:
                        with open(full, 'w', encoding='utf-8') as restored:
                            restored.write(before)
                self.assertEqual(status, 1, output)
                for text in expected:
                    self.assertIn(text, output)

    def test_a_planted_link_is_caught_and_named(self):
        for why, fact, expected in LINK_CASES:
            with self.subTest(why):
                graph = os.path.join(self.tree, 'layer-graph.txt')
                with open(GRAPH, encoding='utf-8') as original, \
                        open(graph, 'w', encoding='utf-8') as planted:
                    planted.write(original.read() + fact + '\n')
                status, output = self.check(graph)
                self.assertEqual(status, 1, output)
                for text in expected:
                    self.assertIn(text, output)


if __name__ == '__main__':
    GRAPH = os.path.abspath(sys.argv.pop(1))
    unittest.main()
