// The X server as a test sees it (x_server.h), through Xlib and the X-Resource extension.
#include "tests/support/x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace zel::test {

XServerView::XServerView() : display_(XOpenDisplay(nullptr)) {}

XServerView::~XServerView() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

unsigned long XServerView::root() const { return DefaultRootWindow(display_); }

bool XServerView::countsResources() const {
  int event = 0, error = 0;
  return display_ != nullptr && XResQueryExtension(display_, &event, &error);
}

unsigned long XServerView::clientOf(unsigned long window) const {
  int clients = 0;
  XResClient* list = nullptr;
  XID base = 0;
  if (XResQueryClients(display_, &clients, &list) != 0) {
    for (int i = 0; i < clients; ++i)
      if ((window & ~list[i].resource_mask) == list[i].resource_base) base = list[i].resource_base;
    XFree(list);
  }
  return base;
}

XResources XServerView::resourcesOf(unsigned long client) const {
  XResources resources;
  int kinds = 0;
  XResType* types = nullptr;
  if (XResQueryClientResources(display_, client, &kinds, &types) == 0) return resources;
  for (int i = 0; i < kinds; ++i) {
    if (types[i].count == 0) continue;
    char* name = XGetAtomName(display_, types[i].resource_type);
    resources[name != nullptr ? name : "?"] = types[i].count;
    if (name != nullptr) XFree(name);
  }
  XFree(types);
  return resources;
}

platform::Image XServerView::pixelsOf(unsigned long window, int width, int height) const {
  XImage* shot = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           AllPlanes, ZPixmap);
  if (shot == nullptr) return platform::Image{};
  platform::Image image(width, height);
  // The test displays are true colour with 8 bits for each of red, green and blue.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.at(x, y) = static_cast<uint32_t>(XGetPixel(shot, x, y)) & 0xFFFFFFu;
  XDestroyImage(shot);
  return image;
}

unsigned int countOf(const XResources& resources, const std::string& kind) {
  const auto found = resources.find(kind);
  return found != resources.end() ? found->second : 0u;
}

std::string describe(const XResources& resources) {
  std::string text;
  for (const auto& [kind, count] : resources) text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  return text.empty() ? "nothing" : text;
}

}  // namespace zel::test
