// The battery's editor test: the rectangle a host sizes its window by, and open, idle and close
// cycles in a window of the host's.
#include <vector>

#include "host/zelhost/host_window.h"
#include "host/zelhost/validate.h"
#include "platform/window_driver.h"

namespace zelhost::validate {

namespace {

namespace driver = zel::platform::driver;

// Paint and timer messages, as a desktop delivers them while time passes.
void letTimePass(const HostWindow& window) {
  driver::paint(window.get());
  driver::processMessages();
  driver::passTime(20);
}

const char* const kObjectKinds[] = {"windows", "bitmaps", "pens", "brushes", "fonts", "palettes", "contexts"};

struct RectReading {
  int32_t answer = 0;
  ERect rect{};
  bool present = false;
};

RectReading readRect(zel::host::PluginInstance& instance) {
  RectReading reading;
  ERect* rect = nullptr;
  reading.answer = instance.dispatch(zel::kRequestEditorRect, 0, 0, &rect);
  if (rect) {
    reading.present = true;
    reading.rect = *rect;
  }
  return reading;
}

std::string rectText(const ERect& rect) {
  return format("{top %d, left %d, bottom %d, right %d}", rect.top, rect.left, rect.bottom, rect.right);
}

bool sameRect(const ERect& a, const ERect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

std::string testEditor(Context& context) {
  auto instance = context.instance();
  if (!(instance->record().capabilityFlags & zel::kHasEditor)) throw Skipped("no editor (capability bit 0 clear)");
  const KnownEffect& effect = context.effect();

  // The host sizes its window from the rectangle before it opens the editor.
  context.step("request 13 before open");
  const RectReading first = readRect(*instance);
  check(first.answer != 0 && first.present, format("request 13 before open answers %d and %s", first.answer,
                                                   first.present ? "a rectangle" : "no rectangle"));
  const ERect& rect = first.rect;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  check(rect.top == 0 && rect.left == 0, "the editor's rectangle " + rectText(rect) + " does not start at 0, 0");
  check(width > 0 && height > 0 && width <= 4096 && height <= 4096,
        "the editor's rectangle " + rectText(rect) + " is no size a window can have");
  if (effect.editorWidth > 0)
    check(width == effect.editorWidth && height == effect.editorHeight,
          format("%s's editor is %d x %d; request 13 reports %d x %d", effect.name, effect.editorWidth,
                 effect.editorHeight, width, height));
  const RectReading again = readRect(*instance);
  check(again.present && sameRect(again.rect, rect),
        "a second request 13 reports " + (again.present ? rectText(again.rect) : std::string("no rectangle")) +
            " after " + rectText(rect));
  context.step("request 13 with a null pointer");
  instance->dispatch(zel::kRequestEditorRect, 0, 0, nullptr);

  // Open, idle and close cycles, each in a new window of the host's that goes after the close,
  // as a host's editor frame does. An editor may keep what it made until its next open, so the
  // window system's objects are counted from the second cycle on: they must not grow.
  const int cycles = context.rounds(1) + 1;
  std::vector<int32_t> afterFirst;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    {
      context.step(format("cycle %d: the host's window", cycle));
      HostWindow parent(width, height, "zelhost validate");
      check(parent.get() != nullptr, "the host cannot make a window to open the editor in (is there a display?)");
      context.step(format("cycle %d: request 14 (open)", cycle));
      instance->dispatch(zel::kRequestEditorOpen, 0, 0, parent.get());
      letTimePass(parent);
      for (int idle = 1; idle <= 6; ++idle) {
        if (idle == 3 && instance->parameterCount() > 0) {
          context.step(format("cycle %d: a parameter changes while the editor is open", cycle));
          instance->setParameter(static_cast<int32_t>(context.below(static_cast<uint32_t>(instance->parameterCount()))),
                                 context.parameterValue());
        }
        context.step(format("cycle %d: request 19 (idle) %d", cycle, idle));
        instance->dispatch(zel::kRequestEditorIdle);
        letTimePass(parent);
      }
      context.step(format("cycle %d: request 13 while open", cycle));
      const RectReading open = readRect(*instance);
      check(open.present && sameRect(open.rect, rect),
            "while open request 13 reports " + (open.present ? rectText(open.rect) : std::string("no rectangle")) +
                "; before open it was " + rectText(rect));
      context.step(format("cycle %d: request 15 (close)", cycle));
      instance->dispatch(zel::kRequestEditorClose);
      context.step(format("cycle %d: the host's window goes", cycle));
    }
    const std::vector<int32_t> counts = driver::liveObjectsOfEveryKind();
    if (cycle == 1) {
      afterFirst = counts;
      continue;
    }
    for (size_t kind = 0; kind < counts.size() && kind < afterFirst.size(); ++kind)
      check(counts[kind] <= afterFirst[kind],
            format("the editor leaks: after %d open and close cycles the window system holds %d %s, after the "
                   "first %d",
                   cycle, counts[kind], kObjectKinds[kind], afterFirst[kind]));
  }
  context.step("request 13 after the cycles");
  const RectReading last = readRect(*instance);
  check(last.present && sameRect(last.rect, rect),
        "after the editor closed request 13 reports " +
            (last.present ? rectText(last.rect) : std::string("no rectangle")));
  return format("rectangle %d x %d, stable; %d open, idle and close cycles in a window of the host's%s", width, height,
                cycles, afterFirst.empty() ? "" : ", nothing left behind");
}

}  // namespace zelhost::validate
