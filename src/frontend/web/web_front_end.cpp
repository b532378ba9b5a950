/*
 * Plays the program run after run on the page's thread and steers browser events into the run
 * under way. Each pass through runOnce builds a console and a journal, a Replay when a recording
 * is queued in nextReplay_ and a Recorder otherwise, and sets console_ and replay_ for as long as
 * they live. The event methods arrive while host_ waits; they go by those pointers and by rules_
 * to feed the console, ask for an exit or wake the loop in run().
 */
#include "frontend/web/web_front_end.h"

#include <algorithm>

namespace zr::frontend {

WebFrontEnd::WebFrontEnd(Page& page, std::string_view programVersion)
    : page_(page), host_(page), programVersion_(programVersion) {
  host_.onSleep([this] {
    followSpeaker();
    followTouchKeys();
  });
}

ProgramEnd WebFrontEnd::run(const Program& program, std::ostream& errors, int runs) {
  ProgramEnd end = ProgramEnd::finished;
  for (int run = 0; runs == 0 || run < runs; ++run) {
    if (run > 0) {
      // A recording given meanwhile replays at once.
      if (!nextReplay_) {
        page_.showNotice(end == ProgramEnd::usageError ? EndNotice::afterError : EndNotice::ended);
      }
      while (!rules_.nextRunAsked() && !nextReplay_) host_.waitForWake();
      page_.showNotice(EndNotice::none);
    }
    end = runOnce(program, errors);
  }
  return end;
}

ProgramEnd WebFrontEnd::runOnce(const Program& program, std::ostream& errors) {
  Console console(host_);
  // setFlowing() reaches only a console that exists at the time, so a new one is told the current
  // audio state here.
  console.useAudioDevice(audioRunning_ && audioFlowing_);
  console.batchEmptyPolls(kEmptyPollBatch);
  // Clears an exit that replay() or deliver() asked for; left standing, it would throw ProgramExit
  // at the new run's first sleep.
  host_.beginRun();
  // The line of the last replay, or of a refused recording, was about the run before.
  showReplayLine("");
  std::optional<Replay> replay;
  // The recorder is built on *recordingText_, so it goes first. With both gone, recording() is
  // empty during and after a replay.
  recorder_.reset();
  recordingText_.reset();
  if (nextReplay_) {
    replay.emplace(std::move(*nextReplay_));
    // A moved-from optional still holds a value; without the reset every later run would replay
    // again.
    nextReplay_.reset();
    replay->attach(console);
    console.setJournal(&*replay);
    host_.replay(&*replay);
    replay_ = &*replay;
    page_.showReplaying(true);
  } else {
    recordingText_ = std::make_unique<RecordingText>(programVersion_);
    recorder_ = std::make_unique<Recorder>(*recordingText_);
    recorder_->pollsBatched(kEmptyPollBatch);
    console.setJournal(recorder_.get());
  }
  // Set before runStarted(), because deliver() uses console_ unchecked once the rules send keys to
  // the program. It points at a local and is cleared below before that local goes.
  console_ = &console;
  rules_.runStarted();
  const ProgramEnd end = runProgramGuarded(console, program, errors);
  if (recorder_) recorder_->finish(recording::endKindOf(end), console);
  if (replay) {
    showReplayLine(replay->finish(recording::endKindOf(end)).line);
    page_.showReplaying(false);
    // While a replay is set, host_.wake() does nothing, so it has to be taken off before run()
    // waits for a key.
    host_.replay(nullptr);
    replay_ = nullptr;
  }
  console_ = nullptr;
  rules_.programEnded(end);
  return end;
}

void WebFrontEnd::showReplayLine(const std::string& line) {
  if (line == replayLine_) return;
  replayLine_ = line;
  page_.showReplayLine(line);
}

std::string WebFrontEnd::recording() {
  if (!recordingText_) return {};
  std::string text = recordingText_->text();
  if (console_ != nullptr) {
    // Added to the copy only, so the recording itself goes on.
    text += recording::eventLine(recorder_->endEvent(recording::EndKind::ended, *console_));
  }
  return text;
}

void WebFrontEnd::replay(std::string_view name, std::string_view text) {
  recording::ReadResult read = recording::parseRecording(text);
  if (!read.recording) {
    showReplayLine("zembo-race: " + std::string(name) + ": " + read.error);
    return;
  }
  nextReplay_ = std::move(*read.recording);
  if (replay_ != nullptr) replay_->requestStop();
  if (console_ != nullptr) {
    host_.requestExit();  // the run under way ends; the next one replays
  } else {
    host_.wake();  // between runs: the replay starts
  }
}

void WebFrontEnd::deliver(const KeyPress& press) {
  if (replay_ != nullptr) {
    if (replay_->keyTyped(press)) host_.requestExit();
    return;
  }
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
  // The idle time counts from here. If the output starts at 10,000,000, silence rests it at
  // 12,000,000 at the earliest; with the initial 0 the first silent buffer would rest it at once.
  speakerLastBusy_ = page_.now();
  setFlowing(running);
}

void WebFrontEnd::setFlowing(bool flowing) {
  if (flowing != audioFlowing_) page_.setAudioFlowing(flowing);
  audioFlowing_ = flowing;
  if (console_ != nullptr) console_->useAudioDevice(audioRunning_ && audioFlowing_);
}

void WebFrontEnd::followSpeaker() {
  // A resting output asks for no samples, so renderAudio() cannot notice a new note; this check
  // before each sleep does.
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
  // touchKeys_ is empty until the first sleep, so the page is told the first set whatever it is.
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
