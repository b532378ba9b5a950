#!/usr/bin/python3
"""Figures of the browser page (prints them; checks nothing): the sizes of its static files, the
time from opening the page to its first title picture in headless Chromium, from the server and
from the service worker's cache, and the CPU time Chromium's renderer spends on the page while the
game waits at the main menu, over 10 s.

usage: web_page_bench.py [PAGE_DIR]   (default build/web/page; build it with the web preset)"""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests'))
from support.chromium import Chromium, PageServer  # noqa: E402

LOADS = 5
IDLE_SECONDS = 10


def cpu_seconds(pid):
    """User and system CPU time of a process so far (from /proc)."""
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def descendants(pid):
    children = []
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as f:
                ppid = int(f.read().rsplit(')', 1)[1].split()[1])
        except OSError:
            continue
        if ppid == pid:
            children.append(int(entry))
            children.extend(descendants(int(entry)))
    return children


def renderers(browser_pid):
    found = []
    for pid in descendants(browser_pid):
        try:
            with open('/proc/%d/cmdline' % pid, 'rb') as f:
                if b'--type=renderer' in f.read():
                    found.append(pid)
        except OSError:
            pass
    return found


# For comparison: an empty page that wakes as often as the game does at the menu (four times a
# second for its key polls, four for the blink), which costs Chromium's renderer some CPU however
# little each wake does.
BASELINE_PAGE = """<!DOCTYPE html><html><body><script>
window.Module = { zrFirstPictureAt: performance.now() };
(function tick() { setTimeout(tick, 125); })();
</script></body></html>"""


def renderer_share(chrome, seconds):
    """Per renderer process, the share of one core it used over the next `seconds`."""
    pids = renderers(chrome.process.pid)
    before = {pid: cpu_seconds(pid) for pid in pids}
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return {pid: (cpu_seconds(pid) - before[pid]) / elapsed * 100 for pid in pids}


def main(page_dir):
    sizes = {name: os.path.getsize(os.path.join(page_dir, name))
             for name in sorted(os.listdir(page_dir))}
    print('page files:')
    for name, size in sizes.items():
        print('  %-20s %8d bytes' % (name, size))
    print('  %-20s %8d bytes (%.2f MB)' % ('total', sum(sizes.values()),
                                           sum(sizes.values()) / 1e6))

    server = PageServer(page_dir)
    chrome = Chromium(1280, 960)
    try:
        chrome.send('Network.enable')
        chrome.send('Network.setCacheDisabled', {'cacheDisabled': True})
        # Every load from the server, past the page's service worker.
        chrome.send('Network.setBypassServiceWorker', {'bypass': True})
        loads = []
        for _ in range(LOADS):
            chrome.open(server.url + '?%d' % time.monotonic_ns())
            loads.append(chrome.wait_for('window.Module && Module.zrFirstPictureAt', timeout=30))
            chrome.evaluate('0')
        print('first title picture after opening the page (ms, %d loads, no cache): '
              'median %.0f, min %.0f, max %.0f' % (LOADS, statistics.median(loads), min(loads),
                                                   max(loads)))

        # The same, the page's files kept by its service worker (as with no network).
        chrome.send('Network.setBypassServiceWorker', {'bypass': False})
        chrome.evaluate('navigator.serviceWorker.ready.then(() => { window.zrKept = true; })')
        chrome.wait_for('window.zrKept', timeout=30)
        loads = []
        served = 0
        for _ in range(LOADS):
            chrome.open(server.url + '?%d' % time.monotonic_ns())
            loads.append(chrome.wait_for('window.Module && Module.zrFirstPictureAt', timeout=30))
            served += chrome.evaluate('navigator.serviceWorker.controller ? 1 : 0')
        print('first title picture from the service worker\'s cache (ms, %d loads, %d served by '
              'it): median %.0f, min %.0f, max %.0f' % (LOADS, served, statistics.median(loads),
                                                        min(loads), max(loads)))

        chrome.key(' ')  # to the menu, which blinks while it waits; the audio starts
        chrome.wait_for("Module.zrAudio && Module.zrAudio.context.state === 'running'", 10)
        rate, frames, base, output = chrome.evaluate(
            '[Module.zrAudio.context.sampleRate, Module.zrAudio.frames, '
            'Module.zrAudio.context.baseLatency || 0, Module.zrAudio.context.outputLatency || 0]')
        print('audio: %d Hz, buffers of %d samples (%.1f ms; two in flight: %.1f ms), the '
              'context\'s own latency %.1f ms + output %.1f ms' %
              (rate, frames, frames / rate * 1000, 2 * frames / rate * 1000, base * 1000,
               output * 1000))
        time.sleep(4)  # the audio output rests once the speaker has been idle for 2 s
        shares = renderer_share(chrome, IDLE_SECONDS)
        print('renderer CPU at the menu over %d s: %.2f %% of one core (the page\'s renderer; '
              'all renderers: %s)' % (IDLE_SECONDS, max(shares.values()),
                                      ', '.join('%.2f %%' % v for v in shares.values())))
    finally:
        chrome.close()
        server.close()

    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 'index.html'), 'w') as f:
            f.write(BASELINE_PAGE)
        server = PageServer(folder)
        chrome = Chromium(1280, 960)
        try:
            chrome.open(server.url)
            chrome.wait_for('window.Module && Module.zrFirstPictureAt', timeout=30)
            time.sleep(2)
            shares = renderer_share(chrome, IDLE_SECONDS)
            print('for comparison, an empty page waking 8 times a second: %.2f %% of one core'
                  % max(shares.values()))
        finally:
            chrome.close()
            server.close()


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'build/web/page')
