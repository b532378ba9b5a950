// The page's side of the web front end (run before the module, in its scope): the canvas, the
// keyboard, the audio output, the notices and the fullscreen control. The program runs on the
// page's thread and lends it to the browser in zrPage.wait; the handlers below run meanwhile and
// call into the front end.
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
      audio.context.resume().catch(function () {});
    } else {
      audio.processor.disconnect();
      audio.resting = true;
      audio.context.suspend().catch(function () {});
    }
    audio.flowing = !!flowing;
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
    canvas.focus();
  }

  function setUp() {
    Module.onAbort = function (what) {
      var loading = document.getElementById('loading');
      if (loading) loading.textContent = 'ZEMBO RACE could not start here (' + what + ').';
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
  };
})();
