// The real-pointer cases: one gesture of the left or right button in an editor, the parameters
// it must move and the areas where text is drawn, placed from the panels' layout headers; and the
// xdotool commands that make the gesture with the X pointer. For every test that moves a real
// pointer over an editor: zelhost's windows under Wine and on X, and the LV2 UI in a host.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/display_scale.h"

namespace zel::test {

struct PointerCase {
  struct Area {
    int left, top, right, bottom;  // right and bottom exclusive
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  };
  struct Expected {
    int32_t index;
    float value;
    float tolerance;
  };

  std::string name;     // letters, digits and _: the name in the test list
  std::string library;  // a product (ringwarp: plugins/ringwarp.so, .dll) or a test plug-in of tests/fixtures
  bool right = false;
  bool drag = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<Expected> expected;  // the parameters the gesture moves, and to what
  // Where text is drawn: there the real window's pixels may differ from the headless window's,
  // everywhere else they must be equal.
  std::vector<Area> textAreas;
  std::vector<std::string> options;  // more zelhost editor options for both runs
};

// Every case: Filtrix's, the toolkit probe's, Pulsegate's, Ringwarp's.
std::vector<PointerCase> pointerCases();
// The case of that name; throws when there is none.
PointerCase pointerCase(const std::string& name);

// The case in the pixels of a window at the scale: its points and text areas where the editor's
// window system puts them.
PointerCase scaledCase(const PointerCase& c, platform::DisplayScale scale);

// The xdotool commands of the gesture, in the window's own coordinates: the pointer goes to the
// start, settles (Wine keeps a released button's reading for a moment), the button goes down,
// a drag passes through points a few pixels apart, and the button comes up where it ended.
std::vector<std::string> gestureCommands(const PointerCase& c, const std::string& window, int offsetX, int offsetY);
// The same as xdotool's whole command line.
std::vector<std::string> xdotoolGesture(const PointerCase& c, const std::string& window);

// The case as zelhost editor options, for its scripted pointer on the headless window: the
// case's own options, then --press X,Y or --drag X0,Y0:X1,Y1, and --right for the right button.
std::vector<std::string> zelhostGestureOptions(const PointerCase& c);

// A failing case is named, not shown as bytes.
void PrintTo(const PointerCase& c, std::ostream* out);

}  // namespace zel::test
