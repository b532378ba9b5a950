// The page's side of the web front end (run before the module, in its scope): the program's
// loading, the canvas, the keyboard, the audio output, the notices, the fullscreen control, the
// recording's controls and the service worker that keeps the page for play with no network. The
// program runs on the page's thread and lends it to the browser in zrPage.wait; the handlers below
// run meanwhile and call into the front end.
var zrPage = (function () {
  var frontEnd = 0;
  var canvas = null;
  var context2d = null;
  var size = { width: 0, height: 0 };
  var pendingWake = null;  // ends the current wait
  var waitTimer = 0;
  var audio = null;  // { context, processor, analyser, buffer, frames, flowing, resting }
  var firstPicture = true;

  // ---- Waits ----
  function wait(milliseconds, wakeUp) {
    var done = false;
    var finish = function () {
      if (done) return;
      done = true;
      clearTimeout(waitTimer);
      pendingWake = null;
      wakeUp();
    };
    // The program resumes after the handler that ends the wait has returned, never inside it.
    pendingWake = function () { Promise.resolve().then(finish); };
    waitTimer = setTimeout(finish, milliseconds);
  }
  function endWait() {
    if (pendingWake) pendingWake();
  }

  // ---- The canvas ----
  function measure() {
    var rect = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    size = { width: Math.round(rect.width * ratio), height: Math.round(rect.height * ratio) };
  }
  function watchSize() {
    measure();
    if (typeof ResizeObserver === 'function') {
      new ResizeObserver(function (entries) {
        var entry = entries[entries.length - 1];
        var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        if (box) {
          size = { width: box.inlineSize, height: box.blockSize };
        } else {
          measure();
        }
        if (frontEnd) Module._zr_resized(frontEnd);
      }).observe(canvas);
    } else {
      window.addEventListener('resize', function () {
        measure();
        if (frontEnd) Module._zr_resized(frontEnd);
      });
    }
  }

  // ---- Loading the program ----
  var WASM_FILE = 'zembo-race.wasm';
  var scriptUrl = document.currentScript ? document.currentScript.src : location.href;
  var stopped = false;  // a sentence saying why the game cannot go on is shown

  function kilobytes(bytes) {
    var amount = Math.round(bytes / 1024);
    try {
      return amount.toLocaleString('it-IT') + ' kB';
    } catch (e) {
      return amount + ' kB';
    }
  }
  function showLoading(text) {
    var loading = document.getElementById('loading');
    if (loading && loading.textContent !== text) loading.textContent = text;
  }
  // The bytes arrived of the total the server announced (a compressed transfer announces fewer
  // than arrive: then only the bytes).
  function showProgress(loaded, total) {
    Module.zrLoaded = { loaded: loaded, total: total };
    var text = 'Caricamento di ZEMBO RACE\u2026 ' + kilobytes(loaded);
    if (total >= loaded) text += ' di ' + kilobytes(total);
    showLoading(text);
  }
  function stop(sentence) {
    stopped = true;
    showLoading(sentence);
    document.body.classList.remove('running');
    document.body.classList.add('stopped');
  }
  function loadFailure(why) {
    stop('Non \u00e8 stato possibile caricare il gioco: ' + why);
  }
  // Why the program could not be loaded, in a player's words.
  function failureReason(error) {
    if (error && error.status === 404) {
      return 'il file ' + WASM_FILE + ' non si trova sul server (errore 404).';
    }
    if (error && error.status) {
      return 'il server ha risposto con l\u2019errore ' + error.status +
          ' alla richiesta del file ' + WASM_FILE + '.';
    }
    if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
      return 'il file ' + WASM_FILE + ' \u00e8 danneggiato o non \u00e8 di questa versione della ' +
          'pagina.';
    }
    return 'la rete si \u00e8 interrotta durante il caricamento. Controlla la connessione e ' +
        'ricarica la pagina.';
  }
  // The response again, its body counted as it streams, so that the page shows the progress while
  // the browser compiles what has arrived.
  function counted(response) {
    var total = Number(response.headers.get('Content-Length')) || 0;
    showProgress(0, total);
    if (!response.body || typeof ReadableStream !== 'function') return response;
    var reader = response.body.getReader();
    var loaded = 0;
    var body = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (part) {
          if (part.done) {
            controller.close();
            return;
          }
          loaded += part.value.byteLength;
          showProgress(loaded, total);
          controller.enqueue(part.value);
        });
      },
      cancel: function (reason) { return reader.cancel(reason); },
    });
    return new Response(body, { headers: { 'Content-Type': 'application/wasm' } });
  }
  // The module's loader: fetches and compiles the program, then hands it to the module. On a
  // failure the program never starts and the page says why.
  function instantiateWasm(imports, receiveInstance) {
    var url = new URL(WASM_FILE, scriptUrl).href;
    fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) {
        var failed = new Error('HTTP ' + response.status);
        failed.status = response.status;
        throw failed;
      }
      response = counted(response);
      if (typeof WebAssembly.instantiateStreaming === 'function') {
        return WebAssembly.instantiateStreaming(response, imports);
      }
      return response.arrayBuffer().then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      });
    }).then(function (result) {
      receiveInstance(result.instance, result.module);
    }, function (error) {
      loadFailure(failureReason(error));
    });
    return {};  // the exports come later, through receiveInstance
  }

  // ---- The service worker ----
  // Where there is none (plain http on another host, a private window) the page plays all the
  // same, only not with no network.
  function keepForOffline() {
    var workers;
    try {
      workers = window.isSecureContext && navigator.serviceWorker;
    } catch (e) {
      return;
    }
    if (!workers) return;
    // A newer build's worker takes over now that this page has all it needs, so that the next
    // load is the new build's.
    var takeOver = function (worker) {
      if (!worker) return;
      if (worker.state === 'installed') {
        worker.postMessage('take-over');
      } else if (worker.state === 'installing') {
        worker.addEventListener('statechange', function () { takeOver(worker); });
      }
    };
    workers.register(new URL('sw.js', scriptUrl).href).then(function (registration) {
      takeOver(registration.waiting);
      takeOver(registration.installing);
      registration.addEventListener('updatefound', function () {
        takeOver(registration.installing);
      });
    }).catch(function () {});
  }

  function showPicture(pointer, width, height, first, count) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
    context2d.putImageData(new ImageData(pixels, width, height), 0, 0, 0, first, width, count);
    if (firstPicture) {
      firstPicture = false;
      Module.zrFirstPictureAt = performance.now();
      document.body.classList.add('running');
      keepForOffline();
    }
  }

  // ---- The audio output ----
  // The power of two (as the processor wants) nearest 10 ms: with two buffers in flight, about
  // 20 ms from the program to the speaker.
  function bufferFrames(rate) {
    var frames = 256;
    while (frames * 1.5 < rate / 100) frames *= 2;
    return frames;
  }
  function startAudio() {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    if (!audio) {
      var context;
      try {
        context = new AudioContextType({ latencyHint: 'interactive' });
      } catch (e) {
        return;  // no audio output here: the game plays in silence, its waits on the clock
      }
      var frames = bufferFrames(context.sampleRate);
      var processor = context.createScriptProcessor(frames, 0, 1);
      var analyser = context.createAnalyser();
      audio = { context: context, processor: processor, analyser: analyser, frames: frames,
                buffer: Module._malloc(frames * 4) };
      processor.onaudioprocess = function (event) {
        var out = event.outputBuffer.getChannelData(0);
        var n = Math.min(out.length, audio.frames);
        Module._zr_render_audio(frontEnd, audio.buffer, n, context.sampleRate);
        out.set(HEAPF32.subarray(audio.buffer >> 2, (audio.buffer >> 2) + n));
      };
      processor.connect(analyser);
      audio.flowing = true;
      analyser.connect(context.destination);
      context.onstatechange = function () {
        if (context.state === 'running') {
          audio.resting = false;
        } else if (audio.resting) {
          return;  // suspended by setAudioFlowing: the output is there for the next note
        }
        Module._zr_audio_running(frontEnd, context.state === 'running' ? 1 : 0);
      };
      Module.zrAudio = audio;
    }
    if (audio.context.state !== 'running') audio.context.resume().catch(function () {});
  }
  // The processor calls into the module only while it is connected, and a resting context is
  // suspended, so that the browser's audio thread stops too; the next note resumes it.
  function setAudioFlowing(flowing) {
    if (!audio || audio.flowing === !!flowing) return;
    if (flowing) {
      audio.processor.connect(audio.analyser);
      if (!pageHidden) audio.context.resume().catch(function () {});
    } else {
      audio.processor.disconnect();
      audio.resting = true;
      audio.context.suspend().catch(function () {});
    }
    audio.flowing = !!flowing;
  }

  // ---- A hidden page, and leaving during a game ----
  // A hidden page's timers are slowed by the browser (to one a second or less), so a race would
  // crawl; the game is held still instead: its clock stops and the audio rests until the page is
  // shown again, when everything goes on where it stood.
  var pageHidden = false;
  function followVisibility() {
    var hidden = document.visibilityState === 'hidden';
    if (hidden === pageHidden) return;
    pageHidden = hidden;
    if (audio) {
      if (hidden) {
        audio.resting = true;  // no stop of the output: the next note, once shown, is heard
        audio.context.suspend().catch(function () {});
      } else if (audio.flowing) {
        audio.context.resume().catch(function () {});
      }
    }
    Module._zr_page_hidden(frontEnd, hidden ? 1 : 0);
  }
  function watchVisibility() {
    document.addEventListener('visibilitychange', followVisibility);
    followVisibility();  // a page opened in a tab behind the others starts hidden
  }
  // While a game goes on the browser asks before the page is left (a reload, the tab closed).
  function askFirst(event) {
    event.preventDefault();
    event.returnValue = '';
  }
  var asking = false;
  function askBeforeLeaving(asks) {
    if (!!asks === asking) return;
    asking = !!asks;
    // Only while asking: a page with the handler is kept out of the browser's back-forward cache.
    if (asking) {
      window.addEventListener('beforeunload', askFirst);
    } else {
      window.removeEventListener('beforeunload', askFirst);
    }
    Module.zrAsksBeforeLeaving = asking;
  }

  // ---- Keys, clicks and focus ----
  function flags(event) {
    var state = function (name) { return event.getModifierState && event.getModifierState(name); };
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
        (event.metaKey ? 8 : 0) | (state('AltGraph') ? 16 : 0) | (state('CapsLock') ? 32 : 0) |
        (state('NumLock') ? 64 : 0) | (event.repeat ? 128 : 0);
  }
  // A text for the module, on its stack (the caller restores the stack).
  function stackText(text) {
    var bytes = lengthBytesUTF8(text) + 1;
    var pointer = stackAlloc(bytes);
    stringToUTF8(text, pointer, bytes);
    return pointer;
  }
  function onKey(event, handler) {
    if (!frontEnd || event.isComposing) return;
    startAudio();  // a key is the gesture that lets the page make sound
    var stack = stackSave();
    var kept = handler(frontEnd, stackText(event.code || ''), stackText(event.key || ''),
                       flags(event));
    stackRestore(stack);
    if (kept) event.preventDefault();
  }
  function toggleFullscreen() {
    var page = document.documentElement;
    if (document.fullscreenElement) {
      if (document.exitFullscreen) document.exitFullscreen().catch(function () {});
    } else if (page.requestFullscreen) {
      page.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  }
  function showNotice(notice) {
    document.body.classList.toggle('ended', notice === 1);
    document.body.classList.toggle('failed', notice === 2);
  }

  // ---- Recordings ----
  // The run being played (or the last one) saved as a download named with the date and time.
  function two(n) { return (n < 10 ? '0' : '') + n; }
  function recordingName(date) {
    return 'zembo-race-' + date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' +
        two(date.getDate()) + '-' + two(date.getHours()) + two(date.getMinutes()) + '.zrr';
  }
  function saveRecording() {
    canvas.focus();
    var text = UTF8ToString(Module._zr_recording(frontEnd));
    if (!text) return;  // no run of the player's yet
    var url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = recordingName(new Date());
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }
  // A recording opened or dropped on the page replays there.
  function replayFile(file) {
    if (!file || !frontEnd) return;
    canvas.focus();
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var text = Module._malloc(bytes.length + 1);
      HEAPU8.set(bytes, text);
      var stack = stackSave();
      Module._zr_replay(frontEnd, stackText(file.name), text, bytes.length);
      stackRestore(stack);
      Module._free(text);
    }, function () {
      showReplayLine('zembo-race: ' + file.name + ': cannot be read');
    });
  }
  function showReplaying(replaying) {
    document.body.classList.toggle('replaying', !!replaying);
  }
  function showReplayLine(line) {
    document.getElementById('replay-line').textContent = line;
    document.body.classList.toggle('replay-line', line !== '');
  }
  function watchRecordings() {
    var save = document.getElementById('record-save');
    var open = document.getElementById('record-open');
    var picker = document.getElementById('record-file');
    if (!save || !open || !picker) return;
    save.addEventListener('click', saveRecording);
    open.addEventListener('click', function () { picker.click(); });
    picker.addEventListener('change', function () {
      replayFile(picker.files[0]);
      picker.value = '';  // the same file picked again replays again
    });
    window.addEventListener('dragover', function (e) {
      e.preventDefault();
      if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('drop', function (e) {
      e.preventDefault();
      if (e.dataTransfer && e.dataTransfer.files.length) replayFile(e.dataTransfer.files[0]);
    });
  }

  function attach(pointer) {
    frontEnd = pointer;
    window.addEventListener('keydown', function (e) { onKey(e, Module._zr_key_down); });
    window.addEventListener('keyup', function (e) { onKey(e, Module._zr_key_up); });
    window.addEventListener('blur', function () { Module._zr_focus_lost(frontEnd); });
    canvas.addEventListener('mousedown', function () {
      startAudio();
      canvas.focus();
      Module._zr_click(frontEnd);
    });
    var notice = document.getElementById('notice');
    if (notice) {
      notice.addEventListener('mousedown', function () {
        startAudio();
        canvas.focus();
        Module._zr_click(frontEnd);
      });
    }
    var button = document.getElementById('fullscreen');
    if (button) button.addEventListener('click', toggleFullscreen);
    watchVisibility();
    watchRecordings();
    zrTouch.attach(frontEnd, startAudio);  // the touch keys (touch_keys.js)
    canvas.focus();
  }

  function setUp() {
    if (typeof WebAssembly !== 'object') {
      loadFailure('questo browser non esegue WebAssembly. Apri la pagina con un browser recente.');
    } else {
      Module.instantiateWasm = instantiateWasm;
    }
    // The program stopped where it cannot go on (the toolchain's own abort text is for its
    // developers, and goes to the console only).
    Module.onAbort = function () {
      if (!stopped) {
        stop('Il gioco si \u00e8 fermato per un errore interno. Ricarica la pagina per ' +
             'ricominciare.');
      }
    };
    canvas = document.getElementById('screen');
    context2d = canvas.getContext('2d', { alpha: false, desynchronized: true });
    watchSize();
  }
  setUp();

  return {
    attach: attach,
    wait: wait,
    endWait: endWait,
    canvasWidth: function () { return size.width; },
    canvasHeight: function () { return size.height; },
    showPicture: showPicture,
    showNotice: showNotice,
    toggleFullscreen: toggleFullscreen,
    setAudioFlowing: setAudioFlowing,
    askBeforeLeaving: askBeforeLeaving,
    showReplaying: showReplaying,
    showReplayLine: showReplayLine,
  };
})();
