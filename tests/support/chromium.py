"""Headless Chromium driven over the DevTools protocol, for the page's end-to-end test and its
benchmark: serves the page's static files on 127.0.0.1 (at the root or below a folder, with chosen
files answered otherwise, and stoppable), opens it, types keys as a person would, takes the network
away, and reads the canvas back as the CGA frame it shows (colour numbers), with the text of its
cells.

Needs Debian's chromium and python3-websocket; nothing else."""

import functools
import http.server
import io
import json
import os
import re
import shutil
import socketserver
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # python3-websocket

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The 16 CGA colours as the page draws them (frontend/common/cga_look.h).
CGA_COLOURS = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]

# The frame around the picture (frontend/common/pixel_frame.h): 704 x 220 for 80 columns, 352 x 220
# for 40 columns and graphics.
FRAME_WIDTH = 704
FRAME_HEIGHT = 220
SURROUND_LINES = 10


# ---- Serving the page ----

class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.webmanifest': 'application/manifest+json'}

    def __init__(self, *args, prefix='/', replies=None, **kwargs):
        self.prefix = prefix
        self.replies = replies or {}
        super().__init__(*args, **kwargs)

    def _file_name(self):
        """The request's path below the served folder, or None when it is outside it."""
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        if not path.startswith(self.prefix):
            return None
        return path[len(self.prefix):]

    def send_head(self):
        name = self._file_name()
        if name is None:
            self.send_error(404)
            return None
        if name in self.replies:
            status, body = self.replies[name]
            if status is None:  # the connection dropped before any answer
                self.close_connection = True
                return None
            self.send_response(status)
            self.send_header('Content-Type', 'application/octet-stream')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            return io.BytesIO(body)
        self.path = '/' + name
        return super().send_head()

    def log_message(self, *args):
        pass


class PageServer:
    """The page's folder over HTTP on 127.0.0.1, on a free port, in a thread of its own: at `prefix`
    (a path ending in /), with the files named in `replies` answered by (status, body) instead, or
    by a dropped connection where the status is None."""

    def __init__(self, folder, prefix='/', replies=None):
        handler = functools.partial(_QuietHandler, directory=folder, prefix=prefix,
                                    replies=replies)
        socketserver.TCPServer.allow_reuse_address = True
        self.server = socketserver.ThreadingTCPServer(('127.0.0.1', 0), handler)
        self.server.daemon_threads = True
        self.origin = 'http://127.0.0.1:%d' % self.server.server_address[1]
        self.url = self.origin + prefix
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# ---- The browser ----

class Chromium:
    """One headless Chromium with a fresh profile, and one page driven over DevTools."""

    def __init__(self, width=1600, height=1200, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix='zr-chromium-')
        flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--user-data-dir=' + self.profile,
                 '--remote-debugging-port=0', '--window-size=%d,%d' % (width, height)]
        if os.geteuid() == 0:
            flags.append('--no-sandbox')  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen([chromium_binary()] + flags + list(extra_flags) +
                                        ['about:blank'],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.port = self._devtools_port()
        self.ws = websocket.create_connection(self._page_socket(), timeout=60,
                                              enable_multithread=False)
        self.next_id = 0
        self.events = []
        self.width, self.height = width, height
        self.send('Page.enable')
        self.send('Runtime.enable')
        self.send('Log.enable')
        self.send('Emulation.setDeviceMetricsOverride',
                  {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})

    def _devtools_port(self):
        marker = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError('chromium exited with status %d' % self.process.returncode)
            try:
                with open(marker) as f:
                    return int(f.readline())
            except (OSError, ValueError):
                time.sleep(0.05)
        raise RuntimeError('chromium did not open its DevTools port within 30 s')

    def _page_socket(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            with urllib.request.urlopen('http://127.0.0.1:%d/json/list' % self.port) as r:
                for target in json.load(r):
                    if target.get('type') == 'page':
                        return target['webSocketDebuggerUrl']
            time.sleep(0.05)
        raise RuntimeError('chromium shows no page')

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    # ---- The protocol ----
    def send(self, method, params=None):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params or {}}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == my_id:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            if 'method' in message:
                self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.send('Runtime.evaluate', {'expression': expression, 'returnByValue': True,
                                                'awaitPromise': await_promise})
        if 'exceptionDetails' in result:
            raise RuntimeError('page script failed: %s' % result['exceptionDetails'])
        return result['result'].get('value')

    def pump(self, seconds):
        """Lets time pass, keeping the events that arrive meanwhile."""
        self.evaluate('new Promise(r => setTimeout(r, %d))' % int(seconds * 1000), True)

    def wait_for(self, expression, timeout=20, poll=0.05):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(poll)
        raise AssertionError('timed out waiting for: ' + expression)

    def open(self, url):
        self.send('Page.navigate', {'url': url})

    def set_offline(self, offline):
        """Takes the page's network away (as a phone in flight mode) or gives it back: its
        requests fail, and navigator.onLine says so (a newer Chromium sets that apart)."""
        conditions = {'offline': offline, 'latency': 0, 'downloadThroughput': -1,
                      'uploadThroughput': -1}
        self.send('Network.enable')
        self.send('Network.emulateNetworkConditions', conditions)
        try:
            self.send('Network.overrideNetworkState', conditions)
        except RuntimeError:
            pass  # an older Chromium, whose emulateNetworkConditions did both

    def run_before_every_document(self, source):
        """Runs `source` before the page's own scripts in every document opened from now on;
        returns the id that forget_script takes."""
        return self.send('Page.addScriptToEvaluateOnNewDocument', {'source': source})['identifier']

    def forget_script(self, identifier):
        self.send('Page.removeScriptToEvaluateOnNewDocument', {'identifier': identifier})

    def reload(self, timeout=30):
        """Reloads the page and returns once the new document has loaded."""
        seen = len(self.events)
        self.send('Page.reload', {'ignoreCache': False})
        deadline = time.monotonic() + timeout
        while not any(e['method'] == 'Page.loadEventFired' for e in self.events[seen:]):
            if time.monotonic() > deadline:
                raise AssertionError('the reloaded page did not load within %d s' % timeout)
            message = json.loads(self.ws.recv())
            if 'method' in message:
                self.events.append(message)

    def errors(self, since=0):
        """What the page logged as an error, threw, or failed to load (from event `since` on)."""
        found = []
        for e in self.events[since:]:
            method, params = e['method'], e.get('params', {})
            if method == 'Runtime.consoleAPICalled' and params.get('type') in ('error', 'assert'):
                found.append('console.%s: %s' % (params['type'], ' '.join(
                    str(a.get('value', a.get('description', ''))) for a in params.get('args', []))))
            elif method == 'Runtime.exceptionThrown':
                found.append('exception: %s' % params['exceptionDetails'].get('text', ''))
            elif method == 'Log.entryAdded' and params['entry'].get('level') == 'error':
                found.append('log: %s' % params['entry'].get('text', ''))
        return found

    def screenshot(self, path):
        import base64
        data = self.send('Page.captureScreenshot', {'format': 'png'})['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    # ---- Keys, as Chromium's own keyboard would send them ----
    def key(self, name, shift=False, ctrl=False, alt=False):
        key, code, vk, text = key_fields(name, shift)
        modifiers = (1 if alt else 0) | (2 if ctrl else 0) | (8 if shift else 0)
        down = {'type': 'keyDown' if text and not ctrl and not alt else 'rawKeyDown', 'key': key,
                'code': code, 'windowsVirtualKeyCode': vk, 'nativeVirtualKeyCode': vk,
                'modifiers': modifiers}
        if text and not ctrl and not alt:
            down['text'] = down['unmodifiedText'] = text
        self.send('Input.dispatchKeyEvent', down)
        self.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': key, 'code': code,
                                             'windowsVirtualKeyCode': vk,
                                             'nativeVirtualKeyCode': vk, 'modifiers': modifiers})

    def type(self, text, enter=True, pause=0.03):
        for c in text:
            self.key(c, shift=c.isupper())
            time.sleep(pause)
        if enter:
            self.key('Enter')

    def click(self, x, y):
        for kind in ('mousePressed', 'mouseReleased'):
            self.send('Input.dispatchMouseEvent', {'type': kind, 'x': x, 'y': y,
                                                   'button': 'left', 'clickCount': 1})

    # ---- The canvas, read back ----
    def frame(self):
        """The CGA frame the canvas shows, sampled at the centre of every frame pixel (the sharp
        scaler shows each one's exact colour there), as a Frame of colour numbers."""
        data = self.evaluate(_READ_FRAME_JS)
        if not data:
            return None
        return Frame(data['colours'], data['unknown'], data['width'], data['height'])


_READ_FRAME_JS = r'''
(() => {
  const canvas = document.getElementById('screen');
  const W = canvas.width, H = canvas.height;
  if (W === 0 || H === 0) return null;
  const pixels = canvas.getContext('2d').getImageData(0, 0, W, H).data;
  // The picture rectangle: the largest 4:3 one, centred (frontend/common/pixel_frame.cpp).
  let w, h;
  if (W * 3 <= H * 4) { w = W; h = Math.max(1, Math.floor((W * 3 + 2) / 4)); }
  else { h = H; w = Math.max(1, Math.floor((H * 4 + 1) / 3)); }
  const x0 = Math.floor((W - w) / 2), y0 = Math.floor((H - h) / 2);
  const cga = %s;
  const index = new Map(cga.map((c, i) => [c, i]));
  let colours = '', unknown = 0;
  for (let y = 0; y < %d; ++y) {
    const py = y0 + Math.floor((y + 0.5) * h / %d);
    for (let x = 0; x < %d; ++x) {
      const px = x0 + Math.floor((x + 0.5) * w / %d);
      const o = (py * W + px) * 4;
      const rgb = (pixels[o] << 16) | (pixels[o + 1] << 8) | pixels[o + 2];
      const i = index.get(rgb);
      if (i === undefined) { colours += '?'; ++unknown; } else { colours += i.toString(16); }
    }
  }
  return { colours, unknown, width: %d, height: %d };
})()
''' % (json.dumps(CGA_COLOURS), FRAME_HEIGHT, FRAME_HEIGHT, FRAME_WIDTH, FRAME_WIDTH,
       FRAME_WIDTH, FRAME_HEIGHT)


def chromium_binary():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError('no chromium: install Debian\'s chromium package (tools/install-deps)')


# ---- Keys ----

_NAMED_KEYS = {
    'Enter': ('Enter', 'Enter', 13, '\r'), 'Escape': ('Escape', 'Escape', 27, ''),
    'Backspace': ('Backspace', 'Backspace', 8, ''), 'Tab': ('Tab', 'Tab', 9, ''),
    'ArrowLeft': ('ArrowLeft', 'ArrowLeft', 37, ''), 'ArrowUp': ('ArrowUp', 'ArrowUp', 38, ''),
    'ArrowRight': ('ArrowRight', 'ArrowRight', 39, ''),
    'ArrowDown': ('ArrowDown', 'ArrowDown', 40, ''), ' ': (' ', 'Space', 32, ' '),
    'Pause': ('Pause', 'Pause', 19, ''),
    'Home': ('Home', 'Home', 36, ''), 'End': ('End', 'End', 35, ''),
    'PageUp': ('PageUp', 'PageUp', 33, ''), 'PageDown': ('PageDown', 'PageDown', 34, ''),
    'Insert': ('Insert', 'Insert', 45, ''), 'Delete': ('Delete', 'Delete', 46, ''),
}
_PUNCTUATION = {'-': ('Minus', 189), '=': ('Equal', 187), ',': ('Comma', 188),
                '.': ('Period', 190), '/': ('Slash', 191), ';': ('Semicolon', 186),
                "'": ('Quote', 222), '[': ('BracketLeft', 219), ']': ('BracketRight', 221),
                '\\': ('Backslash', 220), '`': ('Backquote', 192)}


def key_fields(name, shift=False):
    """The DOM key, code, Windows key code and text of a key on a US layout."""
    if name in _NAMED_KEYS:
        return _NAMED_KEYS[name]
    if re.fullmatch(r'F([1-9]|1[0-2])', name):
        return name, name, 111 + int(name[1:]), ''
    if len(name) == 1 and name.isalpha():
        c = name.upper() if shift else name.lower()
        return c, 'Key' + name.upper(), ord(name.upper()), c
    if len(name) == 1 and name.isdigit():
        return name, 'Digit' + name, ord(name), name
    if name in _PUNCTUATION:
        code, vk = _PUNCTUATION[name]
        return name, code, vk, name
    raise ValueError('no key named %r' % name)


# ---- The frame and its text ----

def _glyphs():
    """The CP437 glyphs as the console draws them (src/console/glyph_table.cpp): bitmap -> code."""
    with open(os.path.join(SOURCE_DIR, 'src/console/glyph_table.cpp'), encoding='utf-8') as f:
        source = f.read()
    rows = re.findall(r'\{((?:0x[0-9A-Fa-f]{2},?\s*){8})\},\s*//\s*(\d+)', source)
    table = {}
    for bytes_text, code in rows:
        bitmap = tuple(int(b, 16) for b in re.findall(r'0x[0-9A-Fa-f]{2}', bytes_text))
        table.setdefault(bitmap, int(code))
    assert len(rows) == 256, 'glyph table not understood (%d rows)' % len(rows)
    return table


_GLYPHS = None


def cp437_text(code):
    if code in (0, 255):
        return ' '
    return bytes([code]).decode('cp437') if code >= 32 else '\u263a'  # control codes: any symbol


class Frame:
    """A CGA frame read back from the canvas: colour numbers 0-15 (-1 where the canvas showed a
    colour that is not one of the 16) and the text of its cells, decoded from their glyphs."""

    def __init__(self, colours, unknown, width, height):
        self.width, self.height, self.unknown = width, height, unknown
        self.raw = colours
        self.pixels = [[-1 if c == '?' else int(c, 16) for c in colours[y * width:(y + 1) * width]]
                       for y in range(height)]
        # A 40-column or graphics frame is 352 pixels wide: every pixel read twice.
        self.columns = 40 if all(row[2 * i] == row[2 * i + 1] for row in self.pixels[::7]
                                 for i in range(width // 2)) else 80
        self.step = 2 if self.columns == 40 else 1
        self.left = (32 if self.columns == 80 else 16)

    def at(self, x, y):
        """Colour number of frame pixel (x, y) of the frame's own width (352 or 704)."""
        return self.pixels[y][x * self.step]

    def surround(self):
        return self.pixels[2][2]

    def picture(self, x, y):
        """Colour number of picture pixel (x, y): 640 x 200 or 320 x 200."""
        return self.at(self.left + x, SURROUND_LINES + y)

    def cell(self, row, column):
        """The character (as Unicode) and the foreground and background colour numbers of a text
        cell (1-based), from its 8 x 8 pixels."""
        global _GLYPHS
        if _GLYPHS is None:
            _GLYPHS = _glyphs()
        x0, y0 = (column - 1) * 8, (row - 1) * 8
        block = [[self.picture(x0 + x, y0 + y) for x in range(8)] for y in range(8)]
        colours = sorted({c for line in block for c in line})
        if len(colours) == 1:
            return ' ', colours[0], colours[0]
        if len(colours) > 2:
            return '?', -1, -1
        for fg, bg in ((colours[0], colours[1]), (colours[1], colours[0])):
            bitmap = tuple(sum(0x80 >> x for x in range(8) if line[x] == fg) for line in block)
            if bitmap in _GLYPHS:
                return cp437_text(_GLYPHS[bitmap]), fg, bg
        return '?', -1, -1

    def text_row(self, row):
        return ''.join(self.cell(row, c)[0] for c in range(1, self.columns + 1))

    def text(self):
        return '\n'.join(self.text_row(r) for r in range(1, 26))

    def contains(self, words):
        return words in self.text()
