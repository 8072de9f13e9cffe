// A plug-in's editor in a window of the host's, opened and driven the way a host does it: the
// editor's rectangle (request 13), a host window of that size from the window-system driver, the
// open (request 14) and a paint; idle requests (19) with time for the panel's timer; the close
// (request 15) before the window goes. For the tests of the editors on either window system.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/aeffect.h"
#include "host/plugin_host.h"
#include "platform/window_driver.h"

namespace zel::test {

class EditorWindow {
 public:
  static constexpr uint32_t kTimerPeriod = 50;

  // Opens the instance's editor, whose rectangle must be width × height, in a new host window.
  void open(host::PluginInstance& editorOf, int32_t width, int32_t height, const char* title) {
    instance = &editorOf;
    ERect* rect = nullptr;
    ASSERT_EQ(instance->dispatch(kRequestEditorRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->right, width);
    ASSERT_EQ(rect->bottom, height);
    window = platform::driver::createHostWindow(rect->right, rect->bottom, title);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(instance->dispatch(kRequestEditorOpen, 0, 0, window), 1);
    platform::driver::paint(window);
  }

  // Closes the editor, then takes the window away.
  void close() {
    instance->dispatch(kRequestEditorClose);
    platform::driver::destroyHostWindow(window);
    window = nullptr;
  }

  // Takes the window away without closing the editor first, as some hosts do.
  void dropWindow() {
    platform::driver::destroyHostWindow(window);
    window = nullptr;
  }

  bool isOpen() const { return window != nullptr; }

  // The host's idle request, then time for the panel's timer to repaint what changed.
  void idleAndRefresh() {
    instance->dispatch(kRequestEditorIdle);
    platform::driver::passTime(3 * kTimerPeriod);
  }

  platform::Window window = nullptr;

 private:
  host::PluginInstance* instance = nullptr;
};

}  // namespace zel::test
