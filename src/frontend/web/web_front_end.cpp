#include "frontend/web/web_front_end.h"

#include <algorithm>

namespace zr::frontend {

WebFrontEnd::WebFrontEnd(Page& page) : page_(page), host_(page) {
  host_.onSleep([this] {
    followSpeaker();
    followTouchKeys();
  });
}

ProgramEnd WebFrontEnd::run(const Program& program, std::ostream& errors, int runs) {
  ProgramEnd end = ProgramEnd::finished;
  for (int run = 0; runs == 0 || run < runs; ++run) {
    if (run > 0) {
      page_.showNotice(end == ProgramEnd::usageError ? EndNotice::afterError : EndNotice::ended);
      while (!rules_.nextRunAsked()) host_.waitForWake();
      page_.showNotice(EndNotice::none);
    }
    Console console(host_);
    console.useAudioDevice(audioRunning_ && audioFlowing_);
    console.batchEmptyPolls(kEmptyPollBatch);
    console_ = &console;
    rules_.runStarted();
    end = runProgramGuarded(console, program, errors);
    console_ = nullptr;
    rules_.programEnded(end);
  }
  return end;
}

void WebFrontEnd::deliver(const KeyPress& press) {
  if (rules_.keyForProgram()) {
    console_->pressKey(press);  // wakes the sleep
  } else if (rules_.nextRunAsked()) {
    host_.wake();  // between runs: the next run starts
  }
}

bool WebFrontEnd::keyDown(const DomKey& key) {
  const DomKeyTranslator::Result result = keys_.keyDown(key);
  for (const KeyPress& press : result.presses) deliver(press);
  if (result.command == DomKeyTranslator::Command::toggleFullscreen) page_.toggleFullscreen();
  return result.preventDefault;
}

bool WebFrontEnd::keyUp(const DomKey& key) {
  const DomKeyTranslator::Result result = keys_.keyUp(key);
  for (const KeyPress& press : result.presses) deliver(press);
  return result.preventDefault;
}

void WebFrontEnd::click() {
  rules_.clicked();
  if (rules_.nextRunAsked()) host_.wake();
}

void WebFrontEnd::audioRunning(bool running) {
  audioRunning_ = running;
  speakerLastBusy_ = page_.now();
  setFlowing(running);
}

void WebFrontEnd::setFlowing(bool flowing) {
  if (flowing != audioFlowing_) page_.setAudioFlowing(flowing);
  audioFlowing_ = flowing;
  if (console_ != nullptr) console_->useAudioDevice(audioRunning_ && audioFlowing_);
}

void WebFrontEnd::followSpeaker() {
  if (console_ == nullptr || !audioRunning_ || audioFlowing_) return;
  if (console_->speakerBusy()) {
    speakerLastBusy_ = page_.now();
    setFlowing(true);
  }
}

void WebFrontEnd::renderAudio(float* out, std::size_t frames, int sampleRate) {
  if (console_ != nullptr) {
    console_->renderAudio(out, frames, sampleRate);
  } else {
    std::fill(out, out + frames, 0.0F);
  }
  const Micros now = page_.now();
  if (console_ != nullptr && console_->speakerBusy()) {
    speakerLastBusy_ = now;
  } else if (now - speakerLastBusy_ >= kIdleAudio) {
    setFlowing(false);
  }
}

// ---- Touch ----

void WebFrontEnd::followTouchKeys() {
  const TouchKeySet set = touchKeySetFor(host_.shown());
  if (touchKeys_ == set) return;
  touchKeys_ = set;
  page_.showTouchKeys(set);
}

void WebFrontEnd::touchKeyTapped(std::string_view name) {
  for (const KeyPress& press : touchKeyPresses(touchKeyboard_, name)) deliver(press);
}

void WebFrontEnd::pictureTapped() {
  if (!rules_.programRunning()) {
    click();
  } else if (host_.pollingForKey()) {
    touchKeyTapped("Space");
  }
}

void WebFrontEnd::textTyped(std::string_view inputType, std::string_view text) {
  for (const KeyPress& press : textFieldPresses(touchKeyboard_, inputType, text)) deliver(press);
}

}  // namespace zr::frontend
