#include "frontend/common/threaded_host.h"

#include "frontend/common/pixel_frame.h"

namespace zr::frontend {

WindowHost::WindowHost(std::function<void()> screenChanged)
    : screenChanged_(std::move(screenChanged)) {}

void WindowHost::present(const ScreenState& screen) {
  {
    std::lock_guard lock(mutex_);
    if (sameLook(screen, latest_)) return;
    latest_ = screen;
    changed_ = true;
  }
  if (screenChanged_) screenChanged_();
}

bool WindowHost::take(ScreenState& out) {
  std::lock_guard lock(mutex_);
  if (!changed_) return false;
  out = latest_;
  changed_ = false;
  return true;
}

}  // namespace zr::frontend
