"""The page's recordings in headless Chromium: a short run recorded (the title, the menu, the
instructions, Esc), saved as a download named with the date and time, and replayed from the file
picker at its recorded pace while keys are typed, verified, with the recorded run's last screen;
a damaged recording dropped on the page refused with its line; one saved during its run dropped
and verified; a dropped recording stopped with Esc. The recording's controls keep clear of the
picture.

Used by page_test.py (its part 'recording')."""

import json
import os
import re
import shutil
import tempfile
import time

RECORDING_NAME = re.compile(r'^zembo-race-\d{4}-\d\d-\d\d-\d{4}\.zrr$')


def saved_recording(chrome, folder, timeout=10):
    """Clicks the page's save control and returns the name and text of the download it makes."""
    # Saved twice in one minute, a recording has the same name: the folder is emptied first.
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    chrome.evaluate("document.getElementById('record-save').click()")
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        new = [n for n in os.listdir(folder) if n.endswith('.zrr')]
        if new:
            time.sleep(0.2)  # written whole
            with open(os.path.join(folder, new[0])) as f:
                return new[0], f.read()
        time.sleep(0.1)
    raise AssertionError('the save control made no download')


def replay_line(chrome, start, timeout=60):
    """Waits until the page's replay line begins with `start`; returns it."""
    chrome.wait_for("document.getElementById('replay-line').textContent.startsWith(%s)" %
                    json.dumps(start), timeout)
    return chrome.evaluate("document.getElementById('replay-line').textContent")


def replaying(chrome):
    return chrome.evaluate("document.body.classList.contains('replaying')")


def drop_file(chrome, name, text):
    """Drops a file of this name and text on the page, as one dragged from the desktop."""
    chrome.evaluate('''(() => {
      const files = new DataTransfer();
      files.items.add(new File([%s], %s));
      window.dispatchEvent(new DragEvent('drop', {dataTransfer: files, cancelable: true}));
    })()''' % (json.dumps(text), json.dumps(name)))


def pick_file(chrome, path):
    """Chooses the file at `path` in the page's file picker, as a person would."""
    document = chrome.send('DOM.getDocument')['root']['nodeId']
    picker = chrome.send('DOM.querySelector',
                         {'nodeId': document, 'selector': '#record-file'})['nodeId']
    chrome.send('DOM.setFileInputFiles', {'nodeId': picker, 'files': [path]})


def allow_downloads(chrome, folder):
    try:
        chrome.send('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
    except RuntimeError:
        chrome.send('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})


def controls_clear_of_the_picture(chrome, check):
    """At 1600 x 900 the picture is 1200 x 900 in the middle: the controls are beside it."""
    boxes = chrome.evaluate('''[...document.querySelectorAll('#recording button')]
        .map(b => { const r = b.getBoundingClientRect();
                    return [b.textContent, r.left, r.top, r.width, r.height]; })''')
    over = [b for b in boxes if b[1] < 1400 and b[1] + b[3] > 200]
    check('the recording\'s controls beside the picture, not over it',
          len(boxes) == 2 and not over, str(boxes))


def run(chrome, check, url, shot, wait_first_picture, wait_text):
    """The part's steps, with page_test.py's waits for the first picture and for a text."""
    downloads = tempfile.mkdtemp(prefix='zr-downloads-')
    try:
        allow_downloads(chrome, downloads)
        chrome.open(url)
        wait_first_picture(chrome)
        wait_text(chrome, 'Premi un tasto per iniziare.')
        chrome.send('Emulation.setDeviceMetricsOverride',
                    {'width': 1600, 'height': 900, 'deviceScaleFactor': 1, 'mobile': False})
        chrome.wait_for("canvas().height === 900")
        controls_clear_of_the_picture(chrome, check)
        shot('recording-controls')
        # The canvas read back needs two device pixels for each of the frame's.
        chrome.send('Emulation.setDeviceMetricsOverride',
                    {'width': 1600, 'height': 1200, 'deviceScaleFactor': 1, 'mobile': False})
        chrome.wait_for("canvas().height === 1200")

        # A short run, recorded as it goes, saved once it has ended.
        chrome.key(' ')
        wait_text(chrome, 'Premi:')
        chrome.key('F1')
        wait_text(chrome, 'I S T R U Z I O N I')
        time.sleep(2)  # read for a while: the replay must wait as long
        chrome.key('x')
        wait_text(chrome, 'Premi:')
        chrome.key('Escape')
        chrome.wait_for("document.body.classList.contains('ended')", 10)
        ended = chrome.frame().text()
        name, text = saved_recording(chrome, downloads)
        check('the recording saved as a download named with the date and time',
              RECORDING_NAME.match(name) is not None, name)
        check('the saved recording is the whole run',
              text.startswith('zembo-race-recording 1 zembo-race ') and
              '\nend finished ' in text and '\npolls 0.250000\n' in text, text[:300])

        # Replayed from the file picker, at its pace, the keys typed meanwhile kept from it.
        start = time.monotonic()
        pick_file(chrome, os.path.join(downloads, name))
        chrome.wait_for("document.body.classList.contains('replaying')", 10)
        check('the picked recording replays', True)
        wait_text(chrome, 'I S T R U Z I O N I', timeout=20)
        chrome.type('5', enter=False)
        shot('replaying')
        line = replay_line(chrome, 'verified: ')
        took = time.monotonic() - start
        check('the replay verified', True, line)
        recorded = float(text.rstrip('\n').split('\n')[-1].split(' ')[4])
        check('the replay took the recorded run\'s time',
              recorded > 2 and recorded - 0.5 < took < recorded + 5,
              '%.1f s for %.1f s' % (took, recorded))
        check('the replay left the recorded run\'s last screen', chrome.frame().text() == ended)
        check('the save control is back once the replay is over', not replaying(chrome))
        shot('replay-verified')

        # A damaged recording dropped on the page: its line, and nothing replays.
        drop_file(chrome, 'broken.zrr', 'zembo-race-recording 1 zembo-race 0.1.0\npress x\n')
        line = replay_line(chrome, 'zembo-race: broken.zrr: ')
        check('a damaged recording refused with its line',
              line.startswith('zembo-race: broken.zrr: line 2: '), line)
        check('the damaged recording replays nothing', not replaying(chrome))

        # A recording saved while its run goes on ends there, and verifies.
        chrome.key(' ')  # the next run
        wait_text(chrome, 'Premi un tasto per iniziare.')
        chrome.key(' ')
        wait_text(chrome, 'Premi:')
        mid_name, mid_text = saved_recording(chrome, downloads)
        check('a recording saved during a run ends there', '\nend ended ' in mid_text,
              mid_text[-200:])
        drop_file(chrome, mid_name, mid_text)
        line = replay_line(chrome, 'verified: ')
        check('the recording saved during its run verifies', True, line)
        # (The menu's title blinks, so only its other lines are compared.)
        shown = chrome.frame().text()
        check('its replay ends at the screen it was saved at',
              'Premi:' in shown and 'per le istruzioni' in shown, shown)

        # The first one dropped, then stopped with Esc.
        drop_file(chrome, name, text)
        chrome.wait_for("document.body.classList.contains('replaying')", 10)
        wait_text(chrome, 'I S T R U Z I O N I', timeout=20)
        chrome.key('Escape')
        line = replay_line(chrome, 'stopped at event ', timeout=10)
        check('Esc stops a dropped recording\'s replay', line.endswith(', not verified'), line)
        errors = chrome.errors()
        check('nothing logged as an error', not errors, '; '.join(errors))
    finally:
        shutil.rmtree(downloads, ignore_errors=True)
