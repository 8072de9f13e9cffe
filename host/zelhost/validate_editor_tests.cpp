// The battery's editor test: the rectangle a host sizes its window by, and open, idle and close
// cycles in a window of the host's.
#include <memory>

#include "host/zelhost/validate.h"

namespace zelhost::validate {

namespace {

// A window of the host's for the editor to open in.
class ParentWindow {
 public:
  virtual ~ParentWindow() = default;
  // What request 14 passes to the editor.
  virtual void* handle() = 0;
  // Delivers what is pending for the window and its children (paint, timers).
  virtual void deliverMessages() = 0;
};

// This build's parent window, or null while the platform layer offers none.
std::unique_ptr<ParentWindow> makeParentWindow(int, int) { return nullptr; }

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
  check(first.answer != 0 && first.present,
        format("request 13 before open answers %d and %s", first.answer, first.present ? "a rectangle" : "no rectangle"));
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

  const int cycles = context.rounds(2);
  int opened = 0;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    std::unique_ptr<ParentWindow> parent = makeParentWindow(width, height);
    if (!parent) break;
    context.step(format("cycle %d: request 14 (open)", cycle));
    instance->dispatch(zel::kRequestEditorOpen, 0, 0, parent->handle());
    parent->deliverMessages();
    for (int idle = 0; idle < 10; ++idle) {
      context.step(format("cycle %d: request 19 (idle) %d", cycle, idle + 1));
      if (idle == 4 && instance->parameterCount() > 0) instance->setParameter(0, context.parameterValue());
      instance->dispatch(zel::kRequestEditorIdle);
      parent->deliverMessages();
    }
    context.step(format("cycle %d: request 13 while open", cycle));
    const RectReading open = readRect(*instance);
    check(open.present && sameRect(open.rect, rect),
          "while open request 13 reports " + (open.present ? rectText(open.rect) : std::string("no rectangle")) +
              "; before open it was " + rectText(rect));
    context.step(format("cycle %d: request 15 (close)", cycle));
    instance->dispatch(zel::kRequestEditorClose);
    context.step(format("cycle %d: the host's window goes", cycle));
    parent.reset();
    ++opened;
  }
  if (opened == 0) {
    context.note("open, idle and close cycles need a parent window, which this build's platform layer does not "
                 "offer yet");
    return format("rectangle %d x %d, stable on repeat", width, height);
  }
  context.step("request 13 after the cycles");
  const RectReading last = readRect(*instance);
  check(last.present && sameRect(last.rect, rect), "after the editor closed request 13 reports " +
                                                       (last.present ? rectText(last.rect) : std::string("no rectangle")));
  return format("rectangle %d x %d, stable; %d open, idle and close cycles in a window of the host's", width, height,
                opened);
}

}  // namespace zelhost::validate
