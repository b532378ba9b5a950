#!/usr/bin/python3
"""The page end to end in headless Chromium: serves the built page on 127.0.0.1, plays through the
title, the menu, the instructions, a whole betting round, the race, the settlement, the cash screen,
Esc at the menu and the restart, reading every screen back from the canvas; checks the loading's
progress, the picture's shape and surround, the keys the page keeps from the browser, that sound
flows after the first key, and that the page logs no error; then reloads the page in the middle of
a race and checks that the new run starts clean; then the browser's own keys during an answer, the
question before leaving during a game (and none at the menu), and a race in a page hidden behind
another tab. Then the page as an installed app: its manifest
and icons, the service worker at a sub-path, a reload it serves, a new build taking over, and a
reload with the server stopped and no network; the loading's progress on a slow network; the page
where service workers are refused; and the sentences of a page whose program cannot be loaded.
And the page played on a phone by touch alone, held either way (phone_page.py); and a run
recorded, saved, replayed and stopped, and a damaged recording refused (recording_page.py).

The parts (the phone's, the keyboard's play, the reload, around the game, the installed page, the
recordings) each run in a browser of their own, side by side (see parts_at_once); `--part NAME`
runs one.

usage: page_test.py PAGE_DIR [SCREENSHOT_DIR]
       [--part phone|keys|reload|around|installable|recording]"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
from support.chromium import Chromium, PageServer  # noqa: E402
import phone_page  # noqa: E402
import recording_page  # noqa: E402

LIGHT_GREEN, BLACK = 10, 0
WASM = 'zembo-race.wasm'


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


def race_moves(chrome, lanes, timeout=5):
    """Waits until the race's lanes differ from `lanes`; says whether they did."""
    deadline = time.monotonic() + timeout
    while race_lanes(chrome.frame()) == lanes and time.monotonic() < deadline:
        time.sleep(0.05)
    return race_lanes(chrome.frame()) != lanes


def bet_to_the_race(chrome, shot):
    """From the menu: one player, ZOE, bets 100 on horse 3 and starts the race; returns the
    betting screen as first shown."""
    chrome.key('F2')
    wait_text(chrome, 'Quanti giocatori (1-4)')
    chrome.type('1')
    wait_text(chrome, 'COME TI CHIAMI GIOC.')
    return name_and_bet(chrome, shot)


def name_and_bet(chrome, shot):
    """At the name question: ZOE bets 100 on horse 3 and starts the race; returns the betting
    screen as first shown."""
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
    moved = race_moves(chrome, race_lanes(wait_text(chrome, 'Via !!!!!!', timeout=15)))
    shot('reload-race')
    check('reload: the horses running before the reload', moved)

    first_event = len(chrome.events)
    check('reload: asked about during the race, and left', reload_asking(chrome, stay=False))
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


# ---- Around the game: keys left to the browser, leaving during a game, a hidden page ----

def reload_asking(chrome, stay=True, timeout=30):
    """Reloads the page; returns whether the browser asked first (a beforeunload dialog), which
    is answered by staying when `stay`, else by leaving. Unless the page stays, returns once the
    new page has loaded. The reload's own reply may wait on the question, so nothing here waits on
    a reply."""
    def post(method, params):
        chrome.next_id += 1
        chrome.ws.send(json.dumps({'id': chrome.next_id, 'method': method, 'params': params}))
        return chrome.next_id

    seen = len(chrome.events)
    replies = {post('Page.reload', {'ignoreCache': False})}
    asked = loaded = False
    deadline = time.monotonic() + timeout
    while True:
        for e in chrome.events[seen:]:
            if e['method'] == 'Page.javascriptDialogOpening' and not asked:
                asked = e['params'].get('type') == 'beforeunload'
                replies.add(post('Page.handleJavaScriptDialog', {'accept': not stay}))
            elif e['method'] == 'Page.loadEventFired':
                loaded = True
        seen = len(chrome.events)
        if loaded or (asked and stay and not replies):
            return asked
        if time.monotonic() > deadline:
            raise AssertionError('the reload neither asked nor loaded within %d s' % timeout)
        message = json.loads(chrome.ws.recv())
        if 'method' in message:
            chrome.events.append(message)
        replies.discard(message.get('id'))


def hide_page(chrome, tabs, hidden):
    """Hides the page behind a second tab brought to the front, or brings the page back; `tabs`
    keeps the two tabs' ids between the calls."""
    if 'page' not in tabs:
        tabs['page'] = chrome.send('Target.getTargetInfo')['targetInfo']['targetId']
    if hidden and 'other' not in tabs:
        tabs['other'] = chrome.send('Target.createTarget', {'url': 'about:blank'})['targetId']
    chrome.send('Target.activateTarget', {'targetId': tabs['other' if hidden else 'page']})
    chrome.wait_for("document.visibilityState === '%s'" % ('hidden' if hidden else 'visible'), 10)
    if not hidden:
        chrome.send('Target.closeTarget', {'targetId': tabs.pop('other')})


def around_the_game(chrome, check, url, shot):
    """Keys the page leaves to the browser type nothing into an answer; leaving the page asks
    first only while a game goes on; a race in a hidden page stands still and goes on to its end
    once the page is shown."""
    chrome.open(url)
    wait_first_picture(chrome)
    wait_text(chrome, 'Premi un tasto per iniziare.')
    chrome.key(' ')
    wait_text(chrome, 'Premi:')
    check('leaving: a reload at the menu is not asked about', not reload_asking(chrome))
    wait_first_picture(chrome)
    wait_text(chrome, 'Premi un tasto per iniziare.')
    chrome.key(' ')
    wait_text(chrome, 'Premi:')

    chrome.key('F2')
    wait_text(chrome, 'Quanti giocatori (1-4)')
    chrome.type('1', enter=False)
    # The browser's own keys in the middle of the answer: they type nothing into it, so "1" is
    # taken (a character 0 after it would have the question asked again).
    for name in ('F11', 'F3', 'F10', 'Home', 'End', 'PageDown', 'Insert', 'Delete'):
        chrome.key(name)
    chrome.key('F11')  # back from full screen, if the browser went there
    chrome.key('Enter')
    try:
        taken = 'COME TI CHIAMI' in wait_text(chrome, 'COME TI CHIAMI GIOC.', timeout=5).text()
    except AssertionError as e:
        taken = False
        print(e)
    check('keys: F11 and the browser\'s other keys leave the answer as typed', taken)

    check('leaving: a game going on asks first',
          chrome.evaluate('Module.zrAsksBeforeLeaving') is True and
          reload_asking(chrome, stay=True))
    frame = wait_text(chrome, 'COME TI CHIAMI GIOC.')
    check('leaving: staying keeps the game where it was', 'COME TI CHIAMI' in frame.text())

    name_and_bet(chrome, lambda name: None)
    check('hidden: the horses running before',
          race_moves(chrome, race_lanes(wait_text(chrome, 'Via !!!!!!', timeout=15))))

    tabs = {}
    hide_page(chrome, tabs, True)
    chrome.wait_for("Module.zrAudio.context.state === 'suspended'", 10)
    check('hidden: the audio rests', True)
    held = race_lanes(chrome.frame())
    # Stand-still is seen over a span: 3 s in which a race would take a dozen steps.
    still = True
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline and still:
        still = race_lanes(chrome.frame()) == held
        time.sleep(0.1)
    check('hidden: the race stands still', still)

    hide_page(chrome, tabs, False)
    check('shown again: the race goes on from where it stood', race_moves(chrome, held))
    shot('race-shown-again')
    chrome.wait_for("Module.zrAudio.context.state === 'running'", 10)
    check('shown again: the audio runs again', True)
    frame = wait_text(chrome, 'Ha vinto', timeout=40)
    check('shown again: the race run to its end, the winner settled', 'Ha vinto' in frame.text())
    wait_text(chrome, 'su che cavallo punti', timeout=20)
    check('leaving: still asks in the next round', chrome.evaluate('Module.zrAsksBeforeLeaving'))
    chrome.type('0')
    wait_text(chrome, 'C A S H')
    check('leaving: no question once the game has ended',
          chrome.evaluate('Module.zrAsksBeforeLeaving') is False)
    chrome.key(' ')
    wait_text(chrome, 'Premi:')
    check('leaving: a reload at the menu after a game is not asked about',
          not reload_asking(chrome))
    wait_first_picture(chrome)
    wait_text(chrome, 'Premi un tasto per iniziare.')


def kilobytes(size):
    """A size as the page says it: whole kB, thousands marked with a point."""
    return format(int(size / 1024 + 0.5), ',').replace(',', '.') + ' kB'


def check_loading(chrome, check, page_dir):
    """After the first picture: the page counted the program's bytes up to its size, and said so."""
    size = os.path.getsize(os.path.join(page_dir, WASM))
    loaded = chrome.evaluate('Module.zrLoaded')
    check('loading: the program\'s bytes counted up to its size',
          loaded == {'loaded': size, 'total': size}, str(loaded))
    text = chrome.evaluate("document.getElementById('loading').textContent")
    expected = 'Caricamento di ZEMBO RACE\u2026 %s di %s' % (kilobytes(size), kilobytes(size))
    check('loading: the bytes arrived of the total said', text == expected, repr(text))
    check('the page marked not to be translated',
          chrome.evaluate("document.documentElement.getAttribute('translate')") == 'no')


def wait_worker_ready(chrome):
    chrome.evaluate('navigator.serviceWorker.ready.then(r => { window.zrWorkerScope = r.scope; })')
    return chrome.wait_for('window.zrWorkerScope', timeout=30)


def page_caches(chrome):
    return sorted(chrome.evaluate('caches.keys()', await_promise=True))


def check_manifest(chrome, check, server):
    """The manifest linked from the page, its icons PNGs of their sizes, nothing that keeps the
    page from installing."""
    manifest = chrome.send('Page.getAppManifest')
    check('manifest: linked from the page, read without errors',
          manifest.get('url') == server.url + 'manifest.webmanifest' and not manifest.get('errors'),
          '%s %s' % (manifest.get('url'), manifest.get('errors')))
    data = json.loads(manifest.get('data') or '{}')
    check('manifest: names, display, colours',
          data.get('name') == 'ZEMBO RACE' and data.get('short_name') == 'Zembo Race' and
          data.get('display') in ('standalone', 'fullscreen') and
          bool(data.get('theme_color')) and bool(data.get('background_color')), str(data))
    icons = {icon['sizes']: icon for icon in data.get('icons', [])}
    check('manifest: PNG icons of 192 and 512 pixels',
          sorted(icons) == ['192x192', '512x512'] and
          all(icon['type'] == 'image/png' for icon in icons.values()), str(icons))
    for sizes, icon in sorted(icons.items()):
        shown = chrome.evaluate("""new Promise(done => {
          const image = new Image();
          image.onload = () => done([image.naturalWidth, image.naturalHeight]);
          image.onerror = () => done(null);
          image.src = %s;
        })""" % json.dumps(icon['src']), await_promise=True)
        side = int(sizes.split('x')[0])
        check('manifest: %s loads as a %s picture' % (icon['src'], sizes), shown == [side, side],
              str(shown))
    errors = chrome.send('Page.getInstallabilityErrors').get('installabilityErrors')
    check('the page can be installed', errors == [], str(errors))


def new_build(folder):
    """Makes the page in `folder` look like the next build: another page, another worker."""
    with open(os.path.join(folder, 'index.html')) as f:
        page = f.read()
    with open(os.path.join(folder, 'index.html'), 'w') as f:
        f.write(page.replace('</body>', '<!-- the next build -->\n</body>', 1))
    with open(os.path.join(folder, 'sw.js')) as f:
        worker = f.read()
    with open(os.path.join(folder, 'sw.js'), 'w') as f:
        f.write(worker.replace("var BUILD = '", "var BUILD = 'next-", 1))


def shows_next_build(chrome):
    return 'the next build' in chrome.evaluate('document.documentElement.outerHTML')


def installed_and_offline(chrome, check, page_dir, shot):
    """The page from a sub-path: the worker ready, a reload served by it; a new build of the page
    put on the server replaces the cache and is the one the next load shows; then, with the server
    stopped and the network taken away, a reload still reaches the title."""
    folder = tempfile.mkdtemp(prefix='zr-page-')
    shutil.copytree(page_dir, folder, dirs_exist_ok=True)
    server = PageServer(folder, prefix='/games/zr/')
    try:
        chrome.open(server.url)
        wait_first_picture(chrome)
        scope = wait_worker_ready(chrome)
        check('offline: the worker ready at the sub-path', scope == server.url, scope)
        check_manifest(chrome, check, server)
        first_caches = page_caches(chrome)
        check('offline: one cache, of this folder', len(first_caches) == 1 and
              first_caches[0].startswith('zembo-race ' + server.url + ' '), str(first_caches))

        chrome.reload()
        wait_first_picture(chrome)
        check('offline: the reload served by the worker',
              chrome.evaluate('!!navigator.serviceWorker.controller'))
        wait_text(chrome, 'Premi un tasto per iniziare.')

        # The next build on the server: the page the worker serves finds the new worker, which
        # takes over once that page has loaded; the old cache goes.
        new_build(folder)
        chrome.reload()
        wait_first_picture(chrome)
        check('offline: the old build shown while the new one installs',
              not shows_next_build(chrome))
        deadline = time.monotonic() + 30
        caches = page_caches(chrome)
        while (caches == first_caches or len(caches) != 1) and time.monotonic() < deadline:
            time.sleep(0.1)
            caches = page_caches(chrome)
        check('offline: the new build\'s cache in place of the old one',
              len(caches) == 1 and caches != first_caches and ' next-' in caches[0],
              '%s then %s' % (first_caches, caches))
        chrome.reload()
        wait_first_picture(chrome)
        check('offline: the next load is the new build', shows_next_build(chrome))

        # A file the worker does not keep, asked of the network: the server would answer 404.
        probe = "fetch('not-kept.txt').then(() => 'answered', () => 'failed')"
        chrome.set_offline(True)
        check('offline: the network taken away',
              chrome.evaluate(probe, await_promise=True) == 'failed' and
              chrome.evaluate('navigator.onLine') is False)
        server.close()
        server = None
        chrome.reload()
        wait_first_picture(chrome)
        frame = wait_text(chrome, 'Premi un tasto per iniziare.')
        shot('offline-title')
        check('offline: with no server and no network a reload reaches the title',
              'Corse e scommesse per 1-4 giocatori' in frame.text() and shows_next_build(chrome))
        chrome.key(' ')
        wait_text(chrome, 'Premi:')
        check('offline: a key brings the menu', True)
    finally:
        chrome.set_offline(False)
        if server:
            server.close()
        shutil.rmtree(folder, ignore_errors=True)


def loading_progress(chrome, check, page_dir, shot):
    """On a slow network (500 kB/s) the page shows the program's bytes arriving, of the total,
    before its first picture."""
    size = os.path.getsize(os.path.join(page_dir, WASM))
    server = PageServer(page_dir)
    identifier = chrome.run_before_every_document("""
      window.zrLoadingTexts = [];
      new MutationObserver(() => {
        const loading = document.getElementById('loading');
        const text = loading && loading.textContent;
        if (text && text !== zrLoadingTexts[zrLoadingTexts.length - 1]) zrLoadingTexts.push(text);
      }).observe(document, { subtree: true, childList: true, characterData: true });""")
    chrome.send('Network.enable')
    chrome.send('Network.emulateNetworkConditions',
                {'offline': False, 'latency': 0, 'downloadThroughput': 500000,
                 'uploadThroughput': -1})
    try:
        chrome.open(server.url)
        chrome.wait_for('window.zrLoadingTexts && zrLoadingTexts.some(t => / kB di /.test(t))')
        shot('loading')
        wait_first_picture(chrome)
        texts = chrome.evaluate('zrLoadingTexts')
        counts = [re.fullmatch(r'Caricamento di ZEMBO RACE\u2026 ([\d.]+) kB di ([\d.]+) kB', t)
                  for t in texts]
        counts = [(m.group(1), m.group(2)) for m in counts if m]
        partial = [c for c in counts if c[0] != c[1]]
        check('loading: the bytes shown arriving, of the total',
              len(partial) >= 2 and all(c[1] == kilobytes(size)[:-3] for c in counts) and
              counts[-1] == (kilobytes(size)[:-3],) * 2,
              '%d texts: %s' % (len(texts), ' | '.join(texts[:3] + ['...'] + texts[-2:])))
    finally:
        chrome.send('Network.emulateNetworkConditions',
                    {'offline': False, 'latency': 0, 'downloadThroughput': -1,
                     'uploadThroughput': -1})
        chrome.forget_script(identifier)
        server.close()


def without_workers(chrome, check, page_dir):
    """Where the browser refuses service workers (as a private window may, throwing on the very
    question), the page plays all the same."""
    server = PageServer(page_dir)
    identifier = chrome.run_before_every_document(
        "Object.defineProperty(Navigator.prototype, 'serviceWorker', "
        "{ get() { throw new DOMException('refused', 'SecurityError'); } });")
    try:
        first_event = len(chrome.events)
        chrome.open(server.url)
        wait_first_picture(chrome)
        wait_text(chrome, 'Premi un tasto per iniziare.')
        chrome.key(' ')
        wait_text(chrome, 'Premi:')
        errors = chrome.errors(first_event)
        check('no service worker: the page plays, logging no error', not errors, '; '.join(errors))
    finally:
        chrome.forget_script(identifier)
        server.close()


# What the page says when its program cannot run: (case, server replies, script run first, the
# sentence).
LOAD_FAILURES = [
    ('a missing program', {WASM: (404, b'')}, None,
     'Non \u00e8 stato possibile caricare il gioco: il file zembo-race.wasm non si trova sul '
     'server (errore 404).'),
    ('a broken program', {WASM: (200, b'\0asm broken')}, None,
     'Non \u00e8 stato possibile caricare il gioco: il file zembo-race.wasm \u00e8 danneggiato o '
     'non \u00e8 di questa versione della pagina.'),
    ('a server error', {WASM: (500, b'')}, None,
     'Non \u00e8 stato possibile caricare il gioco: il server ha risposto con l\u2019errore 500 '
     'alla richiesta del file zembo-race.wasm.'),
    ('the network gone', {WASM: (None, b'')}, None,
     'Non \u00e8 stato possibile caricare il gioco: la rete si \u00e8 interrotta durante il '
     'caricamento. Controlla la connessione e ricarica la pagina.'),
    ('a missing script', {'zembo-race.js': (404, b'')}, None,
     'Non \u00e8 stato possibile caricare il gioco: il file zembo-race.js non \u00e8 arrivato dal '
     'server. Controlla la connessione e ricarica la pagina.'),
    ('no WebAssembly', {}, 'delete window.WebAssembly;',
     'Non \u00e8 stato possibile caricare il gioco: questo browser non esegue WebAssembly. Apri '
     'la pagina con un browser recente.'),
]


def load_failures(chrome, check, page_dir, shot):
    """Each case on a server of its own: the page says in Italian why the game could not be
    loaded, and shows none of the toolchain's English."""
    for case, replies, script, sentence in LOAD_FAILURES:
        server = PageServer(page_dir, replies=replies)
        identifier = chrome.run_before_every_document(script) if script else None
        try:
            chrome.open(server.url)
            shown = chrome.wait_for("document.body && document.body.classList.contains('stopped') "
                                    "&& document.getElementById('loading').innerText", timeout=30)
            shot('failed-' + case.replace(' ', '-'))
            check('load failure, %s: the sentence shown' % case, shown == sentence, repr(shown))
            text = chrome.evaluate('document.body.innerText')
            check('load failure, %s: none of the toolchain\'s English' % case,
                  not any(w in text for w in ('Aborted', 'ASSERTIONS', 'wasm binary', 'could not')),
                  repr(text))
        finally:
            if identifier:
                chrome.forget_script(identifier)
            server.close()


def played_with_keys(chrome, check, url, page_dir, shot):
    """Title, menu, instructions, a betting round, the race, the settlement, the cash screen, Esc
    and the restart, with the keyboard."""
    start = time.monotonic()
    chrome.open(url)
    wait_first_picture(chrome)
    print('page test: first picture after %.2f s' % (time.monotonic() - start))
    check_loading(chrome, check, page_dir)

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
    # Every state the audio context goes through, from its making at the first key on: on a
    # slow machine the menu's 2 s of silence may rest it before the check below looks.
    chrome.evaluate('''window.zrAudioStates = [];
      setInterval(() => {
        const state = Module.zrAudio && Module.zrAudio.context.state;
        if (state && zrAudioStates[zrAudioStates.length - 1] !== state) zrAudioStates.push(state);
      }, 5);''')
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
    chrome.wait_for("zrAudioStates.includes('running')", 10)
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
    notice = chrome.evaluate("document.getElementById('notice').innerText")
    check('the end notice in Italian',
          notice == 'Il gioco \u00e8 finito. Premi un tasto o fai clic per giocare di nuovo.',
          repr(notice))
    chrome.key(' ')
    chrome.wait_for("!document.body.classList.contains('ended')", 10)
    wait_text(chrome, 'Premi un tasto per iniziare.')
    check('a key starts a new run at the title', True)

    errors = chrome.errors()
    check('nothing logged as an error', not errors, '; '.join(errors))


def reloaded(chrome, check, url, page_dir, shot):
    """The page reloaded in the middle of a race."""
    chrome.open(url)
    wait_first_picture(chrome)
    wait_text(chrome, 'Premi un tasto per iniziare.')
    reload_mid_race(chrome, check, shot)


def installable(chrome, check, url, page_dir, shot):
    """The page as an installed app, with and without the network; then pages that cannot load."""
    installed_and_offline(chrome, check, page_dir, shot)
    loading_progress(chrome, check, page_dir, shot)
    without_workers(chrome, check, page_dir)
    load_failures(chrome, check, page_dir, shot)


# Each part plays in a browser and on a server of its own, so the parts run side by side.
PARTS = {
    'keys': played_with_keys,
    'reload': reloaded,
    'around': lambda chrome, check, url, page_dir, shot: around_the_game(chrome, check, url, shot),
    'installable': installable,
    'recording': lambda chrome, check, url, page_dir, shot: recording_page.run(
        chrome, check, url, shot, wait_first_picture, wait_text),
}


# Parts that start a browser of their own, given the page's folder, the checks and the screenshots'
# folder. The phone's is the longest: it starts first.
OWN_BROWSER_PARTS = {'phone': phone_page.run}
ALL_PARTS = list(OWN_BROWSER_PARTS) + list(PARTS)


def run_part(name, page_dir, shots):
    check = Check()
    if name in OWN_BROWSER_PARTS:
        start = time.monotonic()
        OWN_BROWSER_PARTS[name](page_dir, check, shots)
        print('page test: part %s took %.1f s, %d passed, %d failed' %
              (name, time.monotonic() - start, check.passed, check.failed))
        return 0 if check.failed == 0 else 1
    server = PageServer(page_dir)
    chrome = Chromium(1600, 1200)
    start = time.monotonic()

    def shot(shot_name):
        if shots:
            chrome.screenshot(os.path.join(shots, shot_name + '.png'))

    try:
        PARTS[name](chrome, check, server.url, page_dir, shot)
    except AssertionError as e:
        check('page test step', False, str(e))
    finally:
        chrome.close()
        server.close()
    print('page test: part %s took %.1f s, %d passed, %d failed' %
          (name, time.monotonic() - start, check.passed, check.failed))
    return 0 if check.failed == 0 else 1


def parts_at_once():
    """ZR_PAGE_TEST_JOBS, or one part for every two cores (at least one, at most all): the parts
    check timings in real time, so each keeps a core to itself beside its browser's."""
    if os.environ.get('ZR_PAGE_TEST_JOBS'):
        return max(1, int(os.environ['ZR_PAGE_TEST_JOBS']))
    cores = len(os.sched_getaffinity(0))
    return max(1, min(len(ALL_PARTS), cores // 2))


def run(page_dir, shots):
    """Runs every part, each in a process of its own, and prints their reports in order."""
    start = time.monotonic()
    pending = list(ALL_PARTS)
    running = []
    reports = {}
    passed = failed = 0
    while pending or running:
        while pending and len(running) < parts_at_once():
            name = pending.pop(0)
            command = [sys.executable, os.path.abspath(__file__), page_dir, shots or '', '--part',
                       name]
            running.append((name, subprocess.Popen(command, stdout=subprocess.PIPE,
                                                   stderr=subprocess.STDOUT, text=True)))
        name, process = running.pop(0)
        reports[name] = (process.communicate()[0], process.returncode)
    failures = 0
    for name in ALL_PARTS:
        output, status = reports[name]
        sys.stdout.write(output)
        passed += len(re.findall(r'^  ok ', output, re.M))
        failed += len(re.findall(r'^  FAIL ', output, re.M))
        if status != 0:
            failures += 1
    print('page test took %.1f s (%d parts, %d at once)' %
          (time.monotonic() - start, len(ALL_PARTS), parts_at_once()))
    print('%d passed, %d failed' % (passed, failed))
    return 0 if failures == 0 and failed == 0 else 1


if __name__ == '__main__':
    args = sys.argv[1:]
    part = None
    if len(args) >= 2 and args[-2] == '--part':
        part = args[-1]
        args = args[:-2]
    if len(args) not in (1, 2) or (part is not None and part not in ALL_PARTS):
        sys.exit(__doc__)
    shots = args[1] if len(args) == 2 and args[1] else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    sys.exit(run_part(part, args[0], shots) if part else run(args[0], shots))
