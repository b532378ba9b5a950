"""The page played on a phone by touch alone, in headless Chromium: a 390 x 844 screen of pixel
ratio 3 with touch input, the keys found by their accessible names and tapped, the name typed
into the page's text field as a phone's keyboard types it, every screen read back from the
canvas. Title, menu, S, F1, a round with a race, 0 to the cash screen, Esc and the next run; then
the phone turned to 844 x 390 and the menu played there, up to a race. The layout is checked
each way (nothing scrolls, no key over the picture, the picture across the width or the height,
the keys' sizes), and a tablet's (820 x 1180) once; last, with a mouse the keys come only when the
page's control asks for them.

Used by page_test.py; alone: phone_page.py PAGE_DIR [SCREENSHOT_DIR]"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
from support.chromium import Chromium, PageServer  # noqa: E402

PIXEL_RATIO = 3
PORTRAIT = (390, 844)
LANDSCAPE = (844, 390)
TABLET = (820, 1180)
MENU_KEYS = ['F1', 'F2', 'S', 'Esc']
LINE_KEYS = [str(d) for d in range(1, 10)] + ['Backspace', '0', 'Enter', 'Esc', 'Keyboard']
CONTROLS = ('Tasti', 'Schermo intero', 'Salva partita', 'Rivedi')  # the page's own buttons

# Where the page's parts are, in CSS pixels, and what would let it scroll.
_LAYOUT_JS = r'''
(() => {
  const box = e => { const r = e.getBoundingClientRect();
                     return [r.left, r.top, r.width, r.height]; };
  const keys = [...document.querySelectorAll('#keys button')]
      .filter(b => b.getBoundingClientRect().width > 0)
      .map(b => [b.getAttribute('aria-label') || b.textContent.trim(), box(b)]);
  const canvas = document.getElementById('screen');
  const root = document.scrollingElement;
  return { width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
           canvas: box(canvas), pixels: [canvas.width, canvas.height], keys: keys,
           scroll: [root.scrollWidth, root.scrollHeight, scrollX, scrollY],
           touchAction: getComputedStyle(canvas).touchAction };
})()
'''


def read_frame(chrome):
    # An 80-column screen 1170 device pixels wide has less than two per frame pixel.
    return chrome.frame(blended=True)


def wait_text(chrome, text, timeout=20):
    """Waits until the canvas shows `text`; returns the frame."""
    deadline = time.monotonic() + timeout
    frame = None
    while time.monotonic() < deadline:
        frame = read_frame(chrome)
        if frame is not None and text in frame.text():
            return frame
        time.sleep(0.1)
    shown = frame.text() if frame else '(no picture)'
    raise AssertionError('the canvas never showed %r; it shows:\n%s' % (text, shown))


class Phone:
    """One headless Chromium as a phone: its screen's size and pixel ratio, touch input."""

    def __init__(self, size):
        # The real pixel ratio: emulating it (deviceScaleFactor 3) left the canvas at CSS size.
        self.chrome = Chromium(size[0], size[1],
                               extra_flags=['--force-device-scale-factor=%d' % PIXEL_RATIO])
        self.chrome.send('Emulation.setTouchEmulationEnabled', {'enabled': True,
                                                                 'maxTouchPoints': 5})
        self.turn(size)

    def close(self):
        self.chrome.close()

    def turn(self, size):
        """The screen held the other way (or another device's): its size, laid out at once."""
        width, height = size
        orientation = ({'type': 'portraitPrimary', 'angle': 0} if height > width else
                       {'type': 'landscapePrimary', 'angle': 90})
        self.chrome.send('Emulation.setDeviceMetricsOverride',
                         {'width': width, 'height': height, 'deviceScaleFactor': 0,
                          'mobile': True, 'screenOrientation': orientation})

    def frame(self):
        return read_frame(self.chrome)

    def wait_text(self, text, timeout=20):
        return wait_text(self.chrome, text, timeout)

    def button(self, name):
        """The centre (CSS pixels) of the button whose accessible name is `name`, as the
        accessibility tree has it, or None."""
        root = self.chrome.send('DOM.getDocument', {'depth': 0})['root']['nodeId']
        found = self.chrome.send('Accessibility.queryAXTree',
                                 {'nodeId': root, 'accessibleName': name, 'role': 'button'})
        for node in found.get('nodes', []):
            if node.get('ignored') or 'backendDOMNodeId' not in node:
                continue
            try:
                quad = self.chrome.send('DOM.getBoxModel',
                                        {'backendNodeId': node['backendDOMNodeId']})
            except RuntimeError:
                continue  # not laid out
            content = quad['model']['content']
            return (sum(content[0::2]) / 4, sum(content[1::2]) / 4)
        return None

    def touch(self, x, y):
        point = [{'x': x, 'y': y, 'radiusX': 4, 'radiusY': 4, 'force': 1, 'id': 1}]
        self.chrome.send('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point})
        self.chrome.send('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def tap(self, name):
        """Taps the key of this name, waiting for it to be on the page."""
        deadline = time.monotonic() + 10
        centre = self.button(name)
        while centre is None and time.monotonic() < deadline:
            time.sleep(0.05)
            centre = self.button(name)
        if centre is None:
            raise AssertionError('no button named %r on the page' % name)
        self.touch(*centre)
        time.sleep(0.05)

    def tap_picture(self):
        left, top, width, height = self.chrome.evaluate(_LAYOUT_JS)['canvas']
        self.touch(left + width / 2, top + height / 2)

    def tap_line(self, digits):
        for digit in digits:
            self.tap(digit)
        self.tap('Enter')

    def key_names(self):
        return [name for name, _ in self.chrome.evaluate(_LAYOUT_JS)['keys']
                if name not in CONTROLS]


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_layout(phone, check, where, portrait):
    """No scrolling, no key over the picture, the picture across the width (portrait) or the
    height (landscape) at device pixels, every key at least 44 CSS pixels on its short side."""
    layout = phone.chrome.evaluate(_LAYOUT_JS)
    width, height = layout['width'], layout['height']
    left, top, shown_w, shown_h = layout['canvas']
    check('%s: the page does not scroll' % where,
          layout['scroll'] == [width, height, 0, 0], str(layout['scroll']))
    check('%s: no double-tap zoom or scroll over the picture' % where,
          layout['touchAction'] == 'none', layout['touchAction'])
    if portrait:
        check('%s: the picture across the width at the top' % where,
              left == 0 and top == 0 and shown_w == width, str(layout['canvas']))
    else:
        check('%s: the picture at the full height' % where,
              top == 0 and shown_h == height and shown_w < width, str(layout['canvas']))
    check('%s: the picture 4:3' % where, abs(shown_w * 3 - shown_h * 4) <= 4, str(layout['canvas']))
    expected = [round(shown_w * layout['ratio']), round(shown_h * layout['ratio'])]
    check('%s: the canvas in device pixels (ratio %s)' % (where, layout['ratio']),
          layout['ratio'] == PIXEL_RATIO and
          all(abs(a - b) <= 1 for a, b in zip(layout['pixels'], expected)),
          '%s for %s' % (layout['pixels'], expected))
    over = [name for name, box in layout['keys'] if overlaps(box, layout['canvas'])]
    check('%s: no key over the picture' % where, not over, str(over))
    outside = [name for name, box in layout['keys']
               if box[0] < 0 or box[1] < 0 or box[0] + box[2] > width or box[1] + box[3] > height]
    check('%s: every key on the screen' % where, not outside, str(outside))
    small = [(name, box[2:]) for name, box in layout['keys'] if min(box[2], box[3]) < 44]
    check('%s: every key at least 44 CSS pixels on its short side' % where, not small, str(small))


def play_round(phone, check, where, shot, to_the_end=True):
    """From the menu, by touch: F2, one player named by the phone's keyboard, a bet, the race and
    (`to_the_end`) the next round's question, where 0 brings the cash screen; a tap brings the menu
    back."""
    phone.tap('F2')
    phone.wait_text('Quanti giocatori (1-4)')
    check('%s: the line keys while a line is typed' % where,
          phone.key_names() == LINE_KEYS, str(phone.key_names()))
    shot('question')
    phone.tap_line('1')
    phone.wait_text('COME TI CHIAMI GIOC.')
    phone.tap('Keyboard')
    focused = phone.chrome.wait_for("document.activeElement.id === 'typing'", timeout=5)
    check('%s: Keyboard focuses the text field' % where, focused)
    # A phone's keyboard: its text arrives as the field's input, letters outside code page 437 as
    # their nearest (the \u0141 as L), the field empty after each.
    # A word composed as a phone's keyboard composes it (put right as it grows), then committed.
    for word in ('Z', 'Zp', 'Zo'):
        phone.chrome.send('Input.imeSetComposition',
                          {'text': word, 'selectionStart': len(word), 'selectionEnd': len(word)})
    phone.chrome.send('Input.insertText', {'text': 'Zo'})
    phone.chrome.send('Input.insertText', {'text': 'e\u0141'})
    phone.tap('Backspace')
    empty = phone.chrome.evaluate("document.getElementById('typing').value")
    check('%s: the text field emptied after each event' % where, empty == '', repr(empty))
    phone.tap('Enter')
    betting = phone.wait_text('LISTA CAVALLI')
    check('%s: the typed name on the betting screen' % where, 'Zoe $ 500' in betting.text(),
          betting.text_row(2))
    unfocused = phone.chrome.wait_for("document.activeElement.id !== 'typing'", timeout=10)
    check('%s: the system keyboard gone once the name is in' % where, unfocused)
    phone.wait_text('su che cavallo punti')
    phone.tap_line('3')
    phone.wait_text('quanto punti su')
    phone.tap_line('100')
    phone.wait_text('Premi un tasto')
    phone.tap_picture()
    frame = phone.wait_text('Via !!!!!!', timeout=15)
    check('%s: the race screen in graphics' % where, frame.columns == 40)
    time.sleep(1.5)
    shot('race')
    check('%s: the menu keys during the race' % where,
          phone.key_names() == MENU_KEYS, str(phone.key_names()))
    if not to_the_end:
        return
    phone.wait_text('Ha vinto', timeout=40)
    phone.wait_text('su che cavallo punti', timeout=20)
    phone.tap_line('0')
    frame = phone.wait_text('C A S H')
    check('%s: 0 brings the cash screen' % where, 'Zoe' in frame.text())
    phone.tap_picture()
    phone.wait_text('Premi:', timeout=30)


def play_portrait(phone, check, url, shot):
    phone.chrome.open(url)
    phone.chrome.wait_for('window.Module && Module.zrFirstPictureAt', timeout=30)
    frame = phone.wait_text('Premi un tasto per iniziare.')
    check('portrait: the title', 'Corse e scommesse per 1-4 giocatori' in frame.text())
    check('portrait: the keys shown for a coarse pointer',
          phone.chrome.evaluate("document.body.classList.contains('keys')"))
    check('portrait: the menu keys at the title', phone.key_names() == MENU_KEYS,
          str(phone.key_names()))
    check_layout(phone, check, 'portrait', True)
    shot('title')
    # Hidden by hand, the picture has the whole screen; shown again, the keys are back.
    phone.tap('Tasti')
    phone.chrome.wait_for("!document.body.classList.contains('keys')", timeout=5)
    box = phone.chrome.evaluate(_LAYOUT_JS)['canvas']
    check('portrait: the keys hidden by hand, the picture on the whole screen',
          box == [0, 0, PORTRAIT[0], PORTRAIT[1]], str(box))
    phone.tap('Tasti')
    phone.chrome.wait_for("document.body.classList.contains('keys')", timeout=5)

    phone.tap_picture()  # the title waits for any key: the tap is one
    phone.wait_text('Z E M B O   R A C E')
    check('portrait: a tap on the title brings the menu', True)
    phone.chrome.wait_for("Module.zrAudio && Module.zrAudio.context.state === 'running'", 10)
    check('portrait: audio running after the first tap', True)
    shot('menu')
    phone.tap_picture()  # the menu ignores it, as any key it does not know
    phone.tap('S')
    frame = phone.wait_text('disattivo')
    check('portrait: S switches the sound off', 'Suono' in frame.text())
    phone.tap('S')
    phone.wait_text('> attivo.')
    phone.tap('F1')
    phone.wait_text('I S T R U Z I O N I')
    phone.tap_picture()
    phone.wait_text('Premi:')
    check('portrait: F1 shows the instructions, a tap goes back', True)

    play_round(phone, check, 'portrait', shot)

    phone.tap('Esc')
    phone.chrome.wait_for("document.body.classList.contains('ended')", 10)
    check('portrait: Esc ends the run', True)
    phone.tap_picture()
    phone.chrome.wait_for("!document.body.classList.contains('ended')", 10)
    phone.wait_text('Premi un tasto per iniziare.')
    check('portrait: a tap starts the next run at the title', True)


def play_landscape(phone, check, shot):
    phone.turn(LANDSCAPE)
    phone.chrome.wait_for('document.getElementById("screen").height === %d'
                          % (LANDSCAPE[1] * PIXEL_RATIO), timeout=10)
    phone.wait_text('Premi un tasto per iniziare.')
    check_layout(phone, check, 'landscape', False)
    phone.tap_picture()
    phone.wait_text('Z E M B O   R A C E')
    shot('menu')
    phone.tap('F1')
    phone.wait_text('I S T R U Z I O N I')
    phone.tap_picture()
    phone.wait_text('Premi:')
    check('landscape: the menu played', True)
    play_round(phone, check, 'landscape', shot, to_the_end=False)
    check_layout(phone, check, 'landscape, in the race', False)


def look_as_tablet(phone, check, url, shot):
    """A tablet's layout, in a browser of its own (the phone's has a game going on, which the page
    asks about before it is left)."""
    phone.chrome.open(url)
    phone.chrome.wait_for('window.Module && Module.zrFirstPictureAt', timeout=30)
    phone.wait_text('Premi un tasto per iniziare.')
    check_layout(phone, check, 'tablet', True)
    phone.tap_picture()
    phone.wait_text('Z E M B O   R A C E')
    shot('menu')


def keys_with_a_mouse(url, check):
    """With a mouse and a keyboard the page shows no keys until the Tasti control asks for them;
    then a click on a key is the key, and the keyboard still types into the game."""
    chrome = Chromium(1280, 800)
    try:
        chrome.open(url)
        chrome.wait_for('window.Module && Module.zrFirstPictureAt', timeout=30)
        check('mouse: no keys at load', chrome.evaluate(
            "!document.body.classList.contains('keys') && !matchMedia('(pointer: coarse)').matches"))

        def click(selector):
            x, y = chrome.evaluate("""(() => { const r = document.querySelector(%r)
                .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"""
                                   % selector)
            chrome.click(x, y)

        click('#keys-toggle')
        chrome.wait_for("document.body.classList.contains('keys')", timeout=5)
        check('mouse: the Tasti control shows the keys', True)
        chrome.key(' ')
        wait_text(chrome, 'Premi:')
        click('button[aria-label="F2"]')
        wait_text(chrome, 'Quanti giocatori (1-4)')
        check('mouse: a click on F2 starts a game', True)
        chrome.type('0')
        wait_text(chrome, 'Premi:')
        check('mouse: the keyboard still types into the game', True)
    finally:
        chrome.close()


def run(page_dir, check, shots=None):
    server = PageServer(page_dir)
    phone = Phone(PORTRAIT)
    errors_from = 0

    def shot_as(prefix, device=None):
        def shot(name):
            if shots:
                (device or phone).chrome.screenshot(
                    os.path.join(shots, '%s-%s.png' % (prefix, name)))
        return shot

    try:
        play_portrait(phone, check, server.url, shot_as('phone-portrait'))
        play_landscape(phone, check, shot_as('phone-landscape'))
        errors = phone.chrome.errors(errors_from)
        check('phone: nothing logged as an error', not errors, '; '.join(errors))
        tablet = Phone(TABLET)
        try:
            look_as_tablet(tablet, check, server.url, shot_as('tablet', tablet))
        finally:
            tablet.close()
        keys_with_a_mouse(server.url, check)
    except AssertionError as e:
        check('phone test step', False, str(e))
    finally:
        phone.close()
        server.close()


if __name__ == '__main__':
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    from page_test import Check
    out = sys.argv[2] if len(sys.argv) == 3 else None
    if out:
        os.makedirs(out, exist_ok=True)
    result = Check()
    run(sys.argv[1], result, out)
    print('%d passed, %d failed' % (result.passed, result.failed))
    sys.exit(0 if result.failed == 0 else 1)
