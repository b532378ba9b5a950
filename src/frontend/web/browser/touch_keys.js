// The page's keys for a touch screen (run before the module, in its scope, before page.js): the
// buttons of the keys the game wants now, the control that shows or hides them, the text field
// that brings up the system keyboard for names, and a tap on the picture. The keys show by
// themselves once the page is used by touch (or has a coarse pointer at load); with a mouse and a
// keyboard the page looks as without them until the control asks for them.
var zrTouch = (function () {
  var frontEnd = 0;
  var startAudio = function () {};
  var shown = false;   // the keys are on the page
  var chosen = false;  // shown or hidden by hand: touch no longer decides
  var names = [];      // of the keys the game wants now
  var set = 'menu';

  // What each key shows; its accessible name is always the key's own name.
  var LABELS = { Backspace: '\u232b', Enter: 'Enter \u21b5', Keyboard: '\u2328 abc' };

  function element(id) { return document.getElementById(id); }

  function layOut() {
    document.body.classList.toggle('keys', shown);
    var toggle = element('keys-toggle');
    if (toggle) toggle.setAttribute('aria-pressed', shown ? 'true' : 'false');
  }
  function show(on, byHand) {
    if (byHand) chosen = true;
    if (shown === on) return;
    shown = on;
    layOut();
  }
  // The first touch anywhere shows the keys, unless they were hidden by hand.
  function usedByTouch() {
    if (!chosen) show(true, false);
  }

  function feedback(button) {
    button.classList.add('pressed');
    setTimeout(function () { button.classList.remove('pressed'); }, 150);
  }
  function tap(name) {
    if (!frontEnd) return;
    startAudio();  // a tap is the gesture that lets the page make sound
    var stack = stackSave();
    var bytes = lengthBytesUTF8(name) + 1;
    var pointer = stackAlloc(bytes);
    stringToUTF8(name, pointer, bytes);
    Module._zr_touch_key(frontEnd, pointer);
    stackRestore(stack);
  }
  function keyButton(name) {
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'key';
    button.tabIndex = -1;  // the keyboard's focus stays on the picture or the text field
    button.textContent = LABELS[name] || name;
    button.setAttribute('aria-label', name);
    button.dataset.key = name;
    // A press of the mouse would take the focus (and close the system keyboard).
    button.addEventListener('mousedown', function (e) { e.preventDefault(); });
    button.addEventListener('click', function () {
      feedback(button);
      if (name === 'Keyboard') {
        startAudio();
        element('typing').focus();
      } else {
        tap(name);
        if (name === 'Enter') lineEntered();
      }
    });
    return button;
  }

  // The keys of the set the game wants now (names from the front end, in their order).
  function showKeys(setName, keyNames) {
    set = setName;
    names = keyNames;
    var pad = element('keypad');
    if (!pad) return;
    pad.dataset.set = setName;
    pad.textContent = '';
    names.forEach(function (name) { pad.appendChild(keyButton(name)); });
    var field = element('typing');
    if (setName !== 'line' && document.activeElement === field) {
      field.blur();  // the line is done: the system keyboard goes
      element('screen').focus();
    }
  }

  // ---- The text field: what the system keyboard types ----
  // A line entered: the system keyboard goes with it (the Keyboard key brings it back), so that it
  // does not cover the keys of the next question.
  function lineEntered() {
    var field = element('typing');
    if (document.activeElement !== field) return;
    field.blur();
    element('screen').focus();
  }
  function typed(inputType, text) {
    if (!frontEnd) return;
    var stack = stackSave();
    var typeBytes = lengthBytesUTF8(inputType) + 1;
    var typePointer = stackAlloc(typeBytes);
    stringToUTF8(inputType, typePointer, typeBytes);
    var textBytes = lengthBytesUTF8(text) + 1;
    var textPointer = stackAlloc(textBytes);
    stringToUTF8(text, textPointer, textBytes);
    Module._zr_text_typed(frontEnd, typePointer, textPointer);
    stackRestore(stack);
  }
  // An input method's word being composed is in the field until it is committed, and may change
  // as it grows (a suggestion taken, a letter put right): the game gets what changed, the letters
  // after what the two have in common, after a Backspace for each one no longer there.
  var composed = '';  // what the game has of the word being composed
  function composedNow(text) {
    var same = 0;
    while (same < composed.length && same < text.length && composed[same] === text[same]) ++same;
    for (var i = same; i < composed.length; ++i) typed('deleteContentBackward', '');
    if (text.length > same) typed('insertText', text.slice(same));
    composed = text;
  }
  function watchTextField(field) {
    field.addEventListener('compositionstart', function () { composed = ''; });
    field.addEventListener('compositionend', function () {
      composedNow(field.value);
      composed = '';
      field.value = '';
    });
    // What the browser lets the page cancel arrives here and never reaches the field; the rest
    // (an input method's text) is taken from the field after it.
    field.addEventListener('beforeinput', function (e) {
      if (!e.cancelable || e.isComposing) return;
      e.preventDefault();
      var text = e.data || (e.dataTransfer ? e.dataTransfer.getData('text/plain') : '') || '';
      typed(e.inputType || 'insertText', text);
      if (/^insert(LineBreak|Paragraph)$/.test(e.inputType) || /[\r\n]/.test(text)) lineEntered();
    });
    field.addEventListener('input', function (e) {
      if (e.isComposing) {
        composedNow(field.value);
        return;
      }
      var text = field.value;
      field.value = '';
      typed(e.inputType || 'insertText', text);
      if (/^insert(LineBreak|Paragraph)$/.test(e.inputType) || /[\r\n]/.test(text)) lineEntered();
    });
    // A system keyboard's Enter or Backspace may come as a key without a place on the keyboard,
    // which the page's key handler cannot name: it is the touch key of that name.
    field.addEventListener('keydown', function (e) {
      if (e.isComposing) return;
      if (!e.code && (e.key === 'Enter' || e.key === 'Backspace')) {
        e.preventDefault();
        tap(e.key);
      }
      // After the page's key handler has given the game its Enter.
      if (e.key === 'Enter') setTimeout(lineEntered, 0);
    });
  }

  function attach(pointer, audioStarter) {
    frontEnd = pointer;
    startAudio = audioStarter;
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (coarse) show(true, false);
    window.addEventListener('touchstart', usedByTouch, { capture: true, passive: true });
    var toggle = element('keys-toggle');
    if (toggle) {
      toggle.addEventListener('click', function () {
        show(!shown, true);
        element('screen').focus();  // the keyboard's keys stay the game's
      });
    }
    var canvas = element('screen');
    canvas.addEventListener('pointerdown', function (e) {
      if (e.pointerType !== 'touch' && e.pointerType !== 'pen') return;  // a mouse: a click
      usedByTouch();
      startAudio();
      Module._zr_picture_tapped(frontEnd);
    });
    var field = element('typing');
    if (field) watchTextField(field);
    layOut();
  }

  return {
    attach: attach,
    showKeys: showKeys,
    shown: function () { return shown; },
    set: function () { return set; },
  };
})();
