// What the layout headers of the toolkit's panels (ringwarp/ringwarp_layout.h,
// pulsegate/pulsegate_layout.h) are written in: a rectangle and a colour as plain numbers, and the
// checks their static_asserts make. It includes nothing, so that the editors, the art recipes and
// the build can all read the layouts. (Filtrix's layout has its own Area, in the editor's order of
// top, left, bottom, right: the two only look alike.)
#pragma once

namespace panel {

// A rectangle in panel pixels: left, top, right, bottom (right and bottom just outside).
struct Rect {
  int left, top, right, bottom;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
};

struct Colour {
  int red, green, blue;
};

// A real rectangle inside a panel of this size.
constexpr bool onPanel(const Rect& r, int panelWidth, int panelHeight) {
  return r.left >= 0 && r.top >= 0 && r.right <= panelWidth && r.bottom <= panelHeight && r.width() > 0 &&
         r.height() > 0;
}
constexpr bool apart(const Rect& a, const Rect& b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}
constexpr bool sameSize(const Rect& a, const Rect& b) { return a.width() == b.width() && a.height() == b.height(); }

// Every rectangle on the panel, and no two overlapping.
template <int Count>
constexpr bool allOnPanelAndApart(const Rect (&rects)[Count], int panelWidth, int panelHeight) {
  for (int a = 0; a < Count; ++a) {
    if (!onPanel(rects[a], panelWidth, panelHeight)) return false;
    for (int b = a + 1; b < Count; ++b)
      if (!apart(rects[a], rects[b])) return false;
  }
  return true;
}
template <int Count>
constexpr bool allOfOneSize(const Rect (&rects)[Count]) {
  for (const Rect& r : rects)
    if (!sameSize(r, rects[0])) return false;
  return true;
}

}  // namespace panel
