// The real-pointer cases and their gestures (pointer_cases.h).
#include "tests/support/pointer_cases.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zel::test {

namespace {

namespace fs = std::filesystem;

constexpr int kDragStep = 6;  // pixels between two pointer moves of a drag
constexpr float kDefaultTolerance = 1e-6f;

std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> list;
  std::istringstream in(text);
  for (std::string word; in >> word;) list.push_back(word);
  return list;
}

// Reads "X,Y" into the two numbers; false when it is something else.
bool readPoint(const std::string& text, int& x, int& y) {
  char rest = 0;
  return std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &rest) == 2;
}

// One line of a case file; a line that is not a case is an error naming the line, so a broken
// table does not quietly test less.
PointerCase parseCase(const std::string& line, const std::string& source) {
  std::vector<std::string> fields;
  std::stringstream split(line);
  for (std::string field; std::getline(split, field, '|');) fields.push_back(trim(field));
  PointerCase c;
  c.source = source;
  if (fields.size() < 5 || fields.size() > 6)
    throw std::runtime_error(source + ": a case has 5 or 6 fields separated by |, this line has " +
                             std::to_string(fields.size()));
  c.name = fields[0];
  c.library = fields[1];
  if (c.name.empty() ||
      c.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
    throw std::runtime_error(source + ": the case name '" + c.name + "' must be letters, digits and _");
  std::vector<std::string> gesture = words(fields[2]);
  if (!gesture.empty() && gesture[0] == "right") {
    c.right = true;
    gesture.erase(gesture.begin());
  }
  bool gestureRead = false;
  if (gesture.size() == 2 && gesture[0] == "press") {
    gestureRead = readPoint(gesture[1], c.x0, c.y0);
    c.x1 = c.x0;
    c.y1 = c.y0;
  } else if (gesture.size() == 2 && gesture[0] == "drag") {
    const size_t colon = gesture[1].find(':');
    c.drag = true;
    gestureRead = colon != std::string::npos && readPoint(gesture[1].substr(0, colon), c.x0, c.y0) &&
                  readPoint(gesture[1].substr(colon + 1), c.x1, c.y1);
  }
  if (!gestureRead)
    throw std::runtime_error(source + ": the gesture '" + fields[2] +
                             "' is not [right] press X,Y or [right] drag X0,Y0:X1,Y1");
  for (const std::string& item : words(fields[3])) {
    PointerCase::Expected e{0, 0.0f, kDefaultTolerance};
    char rest = 0;
    const int read = std::sscanf(item.c_str(), "%d=%f~%f%c", &e.index, &e.value, &e.tolerance, &rest);
    if (read != 2 && read != 3)
      throw std::runtime_error(source + ": '" + item + "' is not INDEX=VALUE or INDEX=VALUE~TOLERANCE");
    c.expected.push_back(e);
  }
  if (c.expected.empty()) throw std::runtime_error(source + ": the case expects no parameter to change");
  if (fields[4] != "-")
    for (const std::string& item : words(fields[4])) {
      PointerCase::Area a{};
      char rest = 0;
      if (std::sscanf(item.c_str(), "%d,%d,%d,%d%c", &a.left, &a.top, &a.right, &a.bottom, &rest) != 4 ||
          a.right <= a.left || a.bottom <= a.top)
        throw std::runtime_error(source + ": the text area '" + item + "' is not LEFT,TOP,RIGHT,BOTTOM");
      c.textAreas.push_back(a);
    }
  if (fields.size() == 6) c.options = words(fields[5]);
  return c;
}

}  // namespace

std::vector<PointerCase> loadPointerCases() {
  std::vector<PointerCase> cases;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(ZEL_SOURCE_DIR) / "tests" / "realpointer"))
    if (entry.path().extension() == ".cases") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (trim(line).empty() || trim(line)[0] == '#') continue;
      cases.push_back(parseCase(line, file.filename().string() + ":" + std::to_string(number)));
    }
  }
  return cases;
}

PointerCase pointerCase(const std::string& name) {
  for (PointerCase& c : loadPointerCases())
    if (c.name == name) return c;
  throw std::runtime_error("no real-pointer case is named '" + name + "'");
}

std::vector<std::string> gestureCommands(const PointerCase& c, const std::string& window, int offsetX, int offsetY) {
  const std::string button = c.right ? "3" : "1";
  auto moveTo = [&](std::vector<std::string>& list, int x, int y) {
    list.insert(list.end(),
                {"mousemove", "--window", window, std::to_string(x + offsetX), std::to_string(y + offsetY)});
  };
  std::vector<std::string> commands;
  moveTo(commands, c.x0, c.y0);
  commands.insert(commands.end(), {"sleep", "0.2", "mousedown", button, "sleep", "0.2"});
  if (c.drag) {
    const int distance = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    const int steps = std::max(1, (distance + kDragStep - 1) / kDragStep);
    for (int step = 1; step <= steps; ++step) {
      moveTo(commands, c.x0 + static_cast<int>(std::lround(double(c.x1 - c.x0) * step / steps)),
             c.y0 + static_cast<int>(std::lround(double(c.y1 - c.y0) * step / steps)));
      commands.insert(commands.end(), {"sleep", "0.1"});
    }
    commands.insert(commands.end(), {"sleep", "0.5"});
  }
  commands.insert(commands.end(), {"mouseup", button, "sleep", "0.3"});
  return commands;
}

std::vector<std::string> xdotoolGesture(const PointerCase& c, const std::string& window) {
  std::vector<std::string> argv{"xdotool"};
  const std::vector<std::string> commands = gestureCommands(c, window, 0, 0);
  argv.insert(argv.end(), commands.begin(), commands.end());
  return argv;
}

void PrintTo(const PointerCase& c, std::ostream* out) { *out << c.source; }

}  // namespace zel::test
