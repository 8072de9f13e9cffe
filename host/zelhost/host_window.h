// The host's window an editor opens in, made by the window-system driver and destroyed with the
// windows in it when it goes, however the command or test that made it ends. [ui thread]
#pragma once

#include <cstdint>

#include "platform/window_driver.h"

namespace zelhost {

class HostWindow {
 public:
  // `onDesktop`: a window the user sees (natively a real X window); else the driver's host
  // window (natively headless).
  HostWindow(int32_t width, int32_t height, const char* title, bool onDesktop = false)
      : window_(onDesktop ? zel::platform::driver::createDesktopWindow(width, height, title)
                          : zel::platform::driver::createHostWindow(width, height, title)) {}
  ~HostWindow() {
    if (window_) zel::platform::driver::destroyHostWindow(window_);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Null when the window system could not make it.
  zel::platform::Window get() const { return window_; }

 private:
  zel::platform::Window window_;
};

}  // namespace zelhost
