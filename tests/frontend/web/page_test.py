#!/usr/bin/python3
"""The page end to end in headless Chromium: serves the built page on 127.0.0.1, plays through the
title, the menu, the instructions, a whole betting round, the race, the settlement, the cash screen,
Esc at the menu and the restart, reading every screen back from the canvas; checks the picture's
shape and surround, the keys the page keeps from the browser, that sound flows after the first key,
and that the page logs no error; then reloads the page in the middle of a race and checks that the
new run starts clean.

usage: page_test.py PAGE_DIR [SCREENSHOT_DIR]"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
from support.chromium import Chromium, PageServer  # noqa: E402

LIGHT_GREEN, BLACK = 10, 0


class Check:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def __call__(self, name, ok, detail=''):
        if ok:
            self.passed += 1
            print('  ok    %s' % name)
        else:
            self.failed += 1
            print('  FAIL  %s%s' % (name, (': ' + detail) if detail else ''))
        return ok


def wait_text(chrome, text, timeout=20):
    """Waits until the canvas shows `text`; returns the frame."""
    deadline = time.monotonic() + timeout
    frame = None
    while time.monotonic() < deadline:
        frame = chrome.frame()
        if frame is not None and text in frame.text():
            return frame
        time.sleep(0.1)
    shown = frame.text() if frame else '(no picture)'
    raise AssertionError('the canvas never showed %r; it shows:\n%s' % (text, shown))


def sound_level(chrome):
    """The loudest sample the page's analyser holds now (0 without audio)."""
    return chrome.evaluate('''(() => {
      const a = Module.zrAudio; if (!a) return 0;
      const data = new Float32Array(a.analyser.fftSize);
      a.analyser.getFloatTimeDomainData(data);
      return data.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    })()''')


def race_lanes(frame):
    """The race screen's lanes (the picture's middle rows) as one string of colour numbers."""
    return ''.join(str(frame.picture(x, y)) for y in range(30, 170, 2) for x in range(0, 320, 2))


def bet_to_the_race(chrome, shot):
    """From the menu: one player, ZOE, bets 100 on horse 3 and starts the race; returns the
    betting screen as first shown."""
    chrome.key('F2')
    wait_text(chrome, 'Quanti giocatori (1-4)')
    chrome.type('1')
    wait_text(chrome, 'COME TI CHIAMI GIOC.')
    chrome.type('ZOE')
    betting = wait_text(chrome, 'LISTA CAVALLI')
    shot('betting')
    wait_text(chrome, 'su che cavallo punti')
    chrome.type('3')
    wait_text(chrome, 'quanto punti su')
    chrome.type('100')
    wait_text(chrome, 'Premi un tasto')
    chrome.key(' ')
    return betting


def wait_first_picture(chrome):
    chrome.wait_for('window.Module && Module.zrFirstPictureAt', timeout=30)
    chrome.evaluate("window.canvas = () => document.getElementById('screen')")


def reload_mid_race(chrome, check, shot):
    """A reload while the horses run: the old run goes without an error and the new one starts
    as on a first load, at the title, silent until a key brings the menu."""
    chrome.key(' ')
    wait_text(chrome, 'Z E M B O   R A C E')
    bet_to_the_race(chrome, lambda name: None)
    before = race_lanes(wait_text(chrome, 'Via !!!!!!', timeout=15))
    deadline = time.monotonic() + 5
    while race_lanes(chrome.frame()) == before and time.monotonic() < deadline:
        time.sleep(0.1)
    shot('reload-race')
    check('reload: the horses running before the reload', race_lanes(chrome.frame()) != before)

    first_event = len(chrome.events)
    chrome.reload()
    wait_first_picture(chrome)
    frame = wait_text(chrome, 'Premi un tasto per iniziare.')
    shot('reload-title')
    check('reload: the new run at the title', 'Corse e scommesse per 1-4 giocatori' in frame.text())
    check('reload: no sound before the first key', sound_level(chrome) == 0)
    chrome.key(' ')
    wait_text(chrome, 'Premi:')
    check('reload: a key brings the menu', True)
    chrome.pump(0.5)  # what the old run's end or the new run's start might still log
    errors = chrome.errors(first_event)
    check('reload: nothing logged as an error', not errors, '; '.join(errors))


def run(page_dir, shots):
    check = Check()
    server = PageServer(page_dir)
    chrome = Chromium(1600, 1200)
    start = time.monotonic()

    def shot(name):
        if shots:
            chrome.screenshot(os.path.join(shots, name + '.png'))

    try:
        chrome.open(server.url)
        wait_first_picture(chrome)
        print('page test: first picture after %.2f s' % (time.monotonic() - start))

        # Title screen: the text in its colours, the surround in the border colour, the canvas
        # in device pixels, the page focused.
        frame = wait_text(chrome, 'Premi un tasto per iniziare.')
        shot('title')
        check('title text', 'Corse e scommesse per 1-4 giocatori' in frame.text())
        check('title surround is the border colour', frame.surround() == LIGHT_GREEN,
              'colour %d' % frame.surround())
        check('every canvas pixel sampled is a CGA colour', frame.unknown == 0,
              '%d are not' % frame.unknown)
        size = chrome.evaluate('[canvas().width, canvas().height, document.activeElement.id]')
        check('canvas of device pixels, focused', size == [1600, 1200, 'screen'], str(size))
        check('no sound before the first key', sound_level(chrome) == 0)

        # Resizing keeps the 4:3 shape, black around it.
        chrome.send('Emulation.setDeviceMetricsOverride',
                    {'width': 1600, 'height': 900, 'deviceScaleFactor': 1, 'mobile': False})
        chrome.wait_for('canvas().height === 900')
        time.sleep(0.3)
        row = chrome.evaluate('''(() => {
          const d = canvas().getContext('2d').getImageData(0, 450, canvas().width, 1).data;
          let first = -1, last = -1;
          for (let x = 0; x < canvas().width; ++x)
            if (d[4 * x] | d[4 * x + 1] | d[4 * x + 2]) { if (first < 0) first = x; last = x; }
          return [first, last];
        })()''')
        check('resized: the picture 1200 wide and centred in black', row == [200, 1399], str(row))
        shot('title-wide')
        chrome.send('Emulation.setDeviceMetricsOverride',
                    {'width': 1600, 'height': 1200, 'deviceScaleFactor': 1, 'mobile': False})
        chrome.wait_for('canvas().height === 1200')

        # The keys the page keeps from the browser and the ones it leaves to it.
        chrome.evaluate('''window.zrSeen = [];
          addEventListener('keydown', e => zrSeen.push(e.code + ':' + e.defaultPrevented));''')
        chrome.key(' ')  # the first key: the title goes, and the audio starts
        wait_text(chrome, 'Z E M B O   R A C E')
        shot('menu')
        # The menu's title blinks while the game waits for a key: about 1.9 Hz.
        shown = set()
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            shown.add('Z E M B O   R A C E' in chrome.frame().text())
            time.sleep(0.05)
        check('menu title blinking', shown == {True, False}, str(shown))
        chrome.key('F12')
        chrome.key('F11')
        seen = chrome.evaluate('zrSeen')
        check('typing keys kept, F11 and F12 left to the browser',
              seen == ['Space:true', 'F12:false', 'F11:false'], str(seen))
        chrome.wait_for("Module.zrAudio && Module.zrAudio.context.state === 'running'", 10)
        check('audio running after the first key', True)
        # With the speaker idle for 2 s the audio output rests: the context is suspended, so the
        # browser's audio thread sleeps too. The race's sounds below bring it back.
        chrome.wait_for("Module.zrAudio.context.state === 'suspended'", 10)
        check('audio output resting while the menu waits', True)

        # Instructions and back.
        chrome.key('F1')
        frame = wait_text(chrome, 'I S T R U Z I O N I')
        shot('instructions')
        check('instructions', 'Premi un tasto per continuare.' in frame.text())
        chrome.key('x')
        wait_text(chrome, 'Premi:')
        check('back at the menu', True)

        # A whole betting round, then the race: graphics, the countdown, horses moving, hoofbeats.
        betting = bet_to_the_race(chrome, shot)
        check('betting screen', 'ZOE $ 500' in betting.text(), betting.text_row(2))
        frame = wait_text(chrome, 'Via !!!!!!', timeout=15)
        check('race screen in graphics', frame.columns == 40)
        shot('race')
        before = race_lanes(frame)
        loudest = 0
        moved = False
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            loudest = max(loudest, sound_level(chrome))
            time.sleep(0.1)
        frame = chrome.frame()
        moved = race_lanes(frame) != before
        shot('race-later')
        check('horses moving', moved)
        check('sound flows during the race', loudest > 0.05, 'loudest sample %.3f' % loudest)

        # Settlement, then the next round ends at a 0 with the cash screen.
        frame = wait_text(chrome, 'Ha vinto', timeout=40)
        shot('settlement')
        check('settlement', 'Ha vinto' in frame.text())
        wait_text(chrome, 'su che cavallo punti', timeout=20)
        chrome.type('0')
        frame = wait_text(chrome, 'C A S H')
        shot('cash')
        check('cash screen', 'ZOE' in frame.text())
        chrome.key(' ')
        wait_text(chrome, 'Premi:')

        # Esc ends the program; the page says so; a key starts a new run.
        chrome.key('Escape')
        chrome.wait_for("document.body.classList.contains('ended')", 10)
        shot('ended')
        check('the page shows the game has ended', True)
        chrome.key(' ')
        chrome.wait_for("!document.body.classList.contains('ended')", 10)
        wait_text(chrome, 'Premi un tasto per iniziare.')
        check('a key starts a new run at the title', True)

        errors = chrome.errors()
        check('nothing logged as an error', not errors, '; '.join(errors))

        # The page reloaded in the middle of a race.
        reload_start = time.monotonic()
        reload_mid_race(chrome, check, shot)
        print('page test: the reload run took %.1f s' % (time.monotonic() - reload_start))
    except AssertionError as e:
        check('page test step', False, str(e))
    finally:
        chrome.close()
        server.close()
    print('page test took %.1f s' % (time.monotonic() - start))
    print('%d passed, %d failed' % (check.passed, check.failed))
    return 0 if check.failed == 0 else 1


if __name__ == '__main__':
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    shots = sys.argv[2] if len(sys.argv) == 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    sys.exit(run(sys.argv[1], shots))
