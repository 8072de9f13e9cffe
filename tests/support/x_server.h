// The X server as a test sees it over a connection of its own, beside the one the window system
// keeps: which client made a window, what the server holds for a client (the X-Resource
// extension's count of its windows, pixmaps, graphics contexts, ...), and a window's pixels. For
// the tests of real X windows (label display, under xvfb-run); native only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/image.h"

// Xlib's Display, declared by its own name so that this header needs no Xlib.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace zel::test {

// Resources of a client by kind ("WINDOW", "PIXMAP", "GC", ...); kinds it holds none of are left out.
using XResources = std::map<std::string, unsigned int>;

class XServerView {
 public:
  // Opens the display that DISPLAY names; display() is null when there is none.
  XServerView();
  ~XServerView();
  XServerView(const XServerView&) = delete;
  XServerView& operator=(const XServerView&) = delete;

  _XDisplay* display() const { return display_; }
  unsigned long root() const;
  // Whether the server answers the X-Resource extension's requests.
  bool countsResources() const;
  // The resource base of the client that made the X window; 0 when the server knows none.
  unsigned long clientOf(unsigned long window) const;
  XResources resourcesOf(unsigned long client) const;
  // The window's area of the size as the screen shows it; empty when it cannot be read.
  platform::Image pixelsOf(unsigned long window, int width, int height) const;

 private:
  _XDisplay* display_;
};

unsigned int countOf(const XResources& resources, const std::string& kind);
// "GC 2, WINDOW 1", for a test's message.
std::string describe(const XResources& resources);

}  // namespace zel::test
