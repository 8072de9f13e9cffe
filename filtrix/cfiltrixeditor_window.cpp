// The window-system side of the Filtrix editor: the library-wide class, palette, bitmaps and
// font, the editor's child window and its procedure, and the two drawing operations. Each drawing
// takes the window's context and gives it back; there is no off-screen copy of the panel.
#include <cmath>

#include "filtrix/cfiltrixcontrols.h"
#include "filtrix/cfiltrixedit.h"
#include "filtrix/cfiltrixeditor.h"
#include "filtrix/filtrix_layout.h"
#include "filtrix/filtrix_palette.h"
#include "framework/audioeffect.h"
#include "platform/window.h"

namespace platform = zel::platform;

namespace {

constexpr const char kClassName[] = "FILTRIX_EDIT";

using filtrix::layout::kDotBitmap;
using filtrix::layout::kHelpPage;
using filtrix::layout::kLedBitmap;
using filtrix::layout::kPanelPaletted;
using filtrix::layout::kPanelTrueColour;

struct EditorResources {
  platform::Module module = nullptr;
  bool classRegistered = false;
  platform::Palette palette = nullptr;
  platform::Bitmap panelTrueColour = nullptr;
  platform::Bitmap panelPaletted = nullptr;
  platform::Bitmap helpPage = nullptr;
  platform::Bitmap led = nullptr;
  platform::Bitmap dots = nullptr;
  platform::Font font = nullptr;
};
EditorResources resources;

constexpr ERect kFullWindow{0, 0, CFiltrixEditor::kHeight, CFiltrixEditor::kWidth};
constexpr platform::Colour kValueTextColour =
    platform::rgb(static_cast<uint8_t>(filtrix::layout::kValueTextColour.red),
                  static_cast<uint8_t>(filtrix::layout::kValueTextColour.green),
                  static_cast<uint8_t>(filtrix::layout::kValueTextColour.blue));

CFiltrixEditor* filtrixEditorOf(AudioEffect* effect) {
  return effect != nullptr ? dynamic_cast<CFiltrixEditor*>(effect->getEditor()) : nullptr;
}

// Sends a request to the effect's own dispatcher, as a host would.
intptr_t sendRequest(AudioEffect* effect, int32_t request, int32_t index, int32_t value) {
  AEffect* record = effect->getRecord();
  ERect area = kFullWindow;
  return record->dispatcher(record, request, index, value, &area, 0.0f);
}

intptr_t filtrixWindowProcedure(platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto* effect = reinterpret_cast<AudioEffect*>(platform::windowUserData(window));
  if (effect == nullptr) return platform::defaultWindowProcedure(window, message, wParam, lParam);

  int32_t code = -1;
  switch (message) {
    case platform::kMessagePaint: {
      // Every paint draws the whole window; the update region only gets validated.
      platform::PaintSession session{};
      platform::beginPaint(window, session);
      sendRequest(effect, zel::kRequestEditorRedraw, 0, 0);
      platform::endPaint(window, session);
      return 0;
    }
    case platform::kMessageDestroy:
      if (CFiltrixEditor* editor = filtrixEditorOf(effect)) editor->windowDestroyed(window);
      return platform::defaultWindowProcedure(window, message, wParam, lParam);
    case platform::kMessageMouseMove:
      code = (wParam & platform::kKeyLeftButton) != 0 ? FiltrixMouse::kDragged : FiltrixMouse::kMoved;
      break;
    case platform::kMessageLeftButtonDown:
      platform::setCapture(window);
      code = FiltrixMouse::kPressed;
      break;
    case platform::kMessageLeftButtonUp:
      platform::releaseCapture();
      code = FiltrixMouse::kReleased;
      break;
    case platform::kMessageLeftButtonDoubleClick:
      code = FiltrixMouse::kDoubleClicked;
      break;
    default:
      return platform::defaultWindowProcedure(window, message, wParam, lParam);
  }
  // The position's words read as signed: a captured pointer left of or above the window is
  // negative.
  const auto x = static_cast<int16_t>(platform::lowWord(lParam));
  const auto y = static_cast<int16_t>(platform::highWord(lParam));
  filtrixMouse.code = code;
  filtrixMouse.x = x;
  filtrixMouse.y = y;
  sendRequest(effect, zel::kRequestEditorMouse, x, y);
  return 0;
}

platform::Bitmap layerBitmap(EditorLayer layer, bool palettedDisplay) {
  switch (layer) {
    case EditorLayer::background:
      return palettedDisplay ? resources.panelPaletted : resources.panelTrueColour;
    case EditorLayer::helpPage:
      return resources.helpPage;
    case EditorLayer::led:
      return resources.led;
    case EditorLayer::redDot:
    case EditorLayer::greyDot:
      return resources.dots;
  }
  return nullptr;
}

// The column of the picture in a masked layer's bitmap, in widths of the copy; 0 for the
// opaque layers.
int32_t layerFrame(EditorLayer layer) {
  switch (layer) {
    case EditorLayer::led:
    case EditorLayer::greyDot:
      return 1;
    case EditorLayer::redDot:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

// ---- Library-wide resources --------------------------------------------------------------

void filtrix::loadEditorResources(void* module) {
  resources.module = module;
  resources.classRegistered = platform::registerWindowClass(
      platform::WindowClass{platform::kClassVerticalRedraw | platform::kClassHorizontalRedraw |
                                platform::kClassDoubleClicks | platform::kClassByteAlignClient,
                            filtrixWindowProcedure, module, platform::ClassCursor::arrow,
                            platform::systemColourBrush(platform::SystemColour::buttonFace), kClassName});

  // The palette is the 8-bit bitmaps' own colour table, made the foreground palette of the window
  // the user works in.
  platform::PaletteEntry entries[filtrix::kEditorColourTable.size()];
  for (size_t i = 0; i < filtrix::kEditorColourTable.size(); ++i) {
    const auto& colour = filtrix::kEditorColourTable[i];
    entries[i] = platform::PaletteEntry{colour.red, colour.green, colour.blue, platform::kPaletteNoCollapse};
  }
  const platform::Window active = platform::activeWindow();
  const platform::DrawContext context = platform::windowContext(active);
  resources.palette = platform::createPalette(entries, static_cast<int32_t>(filtrix::kEditorColourTable.size()));
  if (context != nullptr) {
    if (resources.palette != nullptr) {
      const platform::Palette previous = platform::selectPalette(context, resources.palette, false);
      platform::realizePalette(context);
      platform::selectPalette(context, previous, false);
    }
    platform::releaseWindowContext(active, context);
  }
  if (active != nullptr) platform::sendMessage(active, platform::kMessageQueryNewPalette, 0, 0);

  resources.panelTrueColour = platform::loadBitmapSection(module, kPanelTrueColour);
  resources.panelPaletted = platform::loadBitmapSection(module, kPanelPaletted);
  resources.helpPage = platform::loadBitmapSection(module, kHelpPage);
  resources.led = platform::loadBitmapSection(module, kLedBitmap);
  resources.dots = platform::loadBitmapSection(module, kDotBitmap);

  platform::FontDescription font;
  font.height = -10;
  font.weight = platform::kWeightNormal;
  font.charSet = platform::kCharSetDefault;
  font.outPrecision = platform::kOutPrecisionDefault;
  font.clipPrecision = platform::kClipPrecisionDefault;
  font.quality = platform::kQualityDefault;
  font.pitchAndFamily = platform::kPitchDefault;
  constexpr char kFace[] = "MSsans";
  static_assert(sizeof kFace <= sizeof font.faceName);
  for (size_t i = 0; i < sizeof kFace; ++i) font.faceName[i] = kFace[i];
  resources.font = platform::createFont(font);
}

void filtrix::releaseEditorResources() {
  for (platform::Bitmap* bitmap :
       {&resources.panelTrueColour, &resources.panelPaletted, &resources.helpPage, &resources.led, &resources.dots}) {
    if (*bitmap != nullptr) platform::deleteObject(*bitmap);
    *bitmap = nullptr;
  }
  if (resources.font != nullptr) platform::deleteObject(resources.font);
  resources.font = nullptr;
  if (resources.palette != nullptr) platform::deleteObject(resources.palette);
  resources.palette = nullptr;
  if (resources.classRegistered) platform::unregisterWindowClass(kClassName, resources.module);
  resources.classRegistered = false;
}

// ---- The editor's window -----------------------------------------------------------------

// A window that outlives its editor would send its messages to an effect that is gone: it goes
// with the editor.
CFiltrixEditor::~CFiltrixEditor() {
  const auto window = static_cast<platform::Window>(parentWindow);
  parentWindow = nullptr;
  if (platform::isWindow(window)) {
    platform::setWindowUserData(window, 0);
    platform::destroyWindow(window);
  }
}

int32_t CFiltrixEditor::open(void* hostWindow) {
  // A window of an earlier open that the host left standing would go on drawing and taking the
  // mouse beside the new one.
  if (hasWindow()) {
    const auto previous = static_cast<platform::Window>(parentWindow);
    platform::setWindowUserData(previous, 0);
    platform::destroyWindow(previous);
  }
  const platform::Window window = platform::createWindow(
      platform::WindowDescription{0, kClassName, "", platform::kStyleChild | platform::kStyleVisible, 0, 0, kWidth,
                                  kHeight, static_cast<platform::Window>(hostWindow), resources.module});
  parentWindow = window;
  if (window == nullptr) return 0;
  platform::setWindowUserData(window, reinterpret_cast<intptr_t>(effect));
  platform::postMessage(window, platform::kMessagePaint, 0, 0);
  return 1;
}

void CFiltrixEditor::windowDestroyed(void* window) {
  if (window == parentWindow) parentWindow = nullptr;
}

bool CFiltrixEditor::hasWindow() const {
  return parentWindow != nullptr && platform::isWindow(static_cast<platform::Window>(parentWindow));
}

void CFiltrixEditor::drawLayer(const ERect& area, EditorLayer layer) {
  if (!hasWindow()) return;
  const auto window = static_cast<platform::Window>(parentWindow);
  const platform::DrawContext context = platform::windowContext(window);
  if (context == nullptr) return;
  // Asked anew every time: the display may have changed since the last drawing.
  const bool palettedDisplay = platform::deviceUsesPalette(context);
  platform::Palette previousPalette = nullptr;
  if (palettedDisplay && resources.palette != nullptr) {
    previousPalette = platform::selectPalette(context, resources.palette, true);
    platform::realizePalette(context);
  }
  const platform::DrawContext memory = platform::createMemoryContext(context);
  if (memory != nullptr) {
    const platform::Bitmap previousBitmap = platform::selectBitmap(memory, layerBitmap(layer, palettedDisplay));
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    const int32_t frame = layerFrame(layer);
    if (frame == 0) {
      platform::blit(context, area.left, area.top, width, height, memory, area.left, area.top,
                     platform::BlitOperation::copy);
    } else {
      platform::blit(context, area.left, area.top, width, height, memory, 0, 0, platform::BlitOperation::andSource);
      platform::blit(context, area.left, area.top, width, height, memory, frame * width, 0,
                     platform::BlitOperation::orSource);
    }
    platform::selectBitmap(memory, previousBitmap);
    platform::deleteMemoryContext(memory);
  }
  if (previousPalette != nullptr) platform::selectPalette(context, previousPalette, true);
  platform::releaseWindowContext(window, context);
}

void CFiltrixEditor::drawValueText(const ERect& area, const char* text, int32_t length) {
  if (!hasWindow()) return;
  const auto window = static_cast<platform::Window>(parentWindow);
  const platform::DrawContext context = platform::windowContext(window);
  if (context == nullptr) return;
  const platform::Font previousFont =
      resources.font != nullptr ? platform::selectFont(context, resources.font) : nullptr;
  platform::setTextColour(context, kValueTextColour);
  platform::setBackgroundColour(context, platform::rgb(0, 0, 0));
  platform::setTextAlign(context, platform::kAlignCentre | platform::kAlignTop);
  // The default opaque background fills the character cells black.
  const platform::Rect clip{area.left, area.top + 1, area.right, area.bottom};
  const int32_t x = area.left - 1 + static_cast<int32_t>(std::floor((area.right - area.left) / 2.0));
  platform::extTextOut(context, x, area.top, platform::kTextClipped, &clip, text, length);
  if (previousFont != nullptr) platform::selectFont(context, previousFont);
  platform::releaseWindowContext(window, context);
}
