// The real-pointer cases: one gesture of the left or right button in an editor, the parameters
// it must move and the areas where text is drawn, as the lines of tests/realpointer/*.cases give
// them (the format is at the top of toolkit_probe.cases), and the xdotool commands that make the
// gesture with the X pointer. For every test that moves a real pointer over an editor: zelhost's
// windows under Wine and on X, and the LV2 UI in a host.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

  std::string name;
  std::string library;
  bool right = false;
  bool drag = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<Expected> expected;  // the parameters the gesture moves, and to what
  std::vector<Area> textAreas;
  std::vector<std::string> options;
  std::string source;  // file:line, for the messages
};

// Every case of the files, in the order of the file names and their lines; a line that is not a
// case throws, naming it.
std::vector<PointerCase> loadPointerCases();
// The case of that name; throws when there is none.
PointerCase pointerCase(const std::string& name);

// The xdotool commands of the gesture, in the window's own coordinates: the pointer goes to the
// start, settles (Wine keeps a released button's reading for a moment), the button goes down,
// a drag passes through points a few pixels apart, and the button comes up where it ended.
std::vector<std::string> gestureCommands(const PointerCase& c, const std::string& window, int offsetX, int offsetY);
// The same as xdotool's whole command line.
std::vector<std::string> xdotoolGesture(const PointerCase& c, const std::string& window);

// A failing case is named by its line, not by its bytes.
void PrintTo(const PointerCase& c, std::ostream* out);

}  // namespace zel::test
