// CFiltrixEditor: Filtrix's own editor, a 536 x 280 panel of bitmaps with a control for each row
// of the layout's placement table and a help page behind the logo. A paint draws the background
// and the next idle the marked controls; without its window it draws nothing. [ui thread]
#pragma once

#include <cstdint>
#include <memory>

#include "filtrix/cfiltrixeditorbase.h"
#include "filtrix/filtrix_layout.h"

class CFiltrixEdit;
class CFiltrixControl;

// Every drawing is a copy from one of these. Background and help page are opaque copies of the
// same rectangle of their bitmap; the LED and the dots are masked copies (mask first, picture at
// the frame's column).
enum class EditorLayer : int32_t { background, helpPage, led, redDot, greyDot };

class CFiltrixEditor : public CFiltrixEditorBase {
 public:
  static constexpr int16_t kWidth = filtrix::layout::kPanelWidth;
  static constexpr int16_t kHeight = filtrix::layout::kPanelHeight;

  explicit CFiltrixEditor(CFiltrixEdit* effect);
  ~CFiltrixEditor() override;  // [ui thread]

  // The virtual operations of the base. [ui thread]
  int32_t getRect(ERect** rect) override;
  int32_t open(void* window) override;
  void close() override;
  void redraw(ERect* area) override;
  int32_t handleMouse(int32_t x, int32_t y) override;
  void update() override;
  // [any thread]
  void refreshControl(int32_t index, bool flag) override;

  // The two drawing operations every control uses, into the editor's window. [ui thread]
  void drawLayer(const ERect& area, EditorLayer layer);
  void drawValueText(const ERect& area, const char* text, int32_t length);

  // The window procedure's notice that the window is going. [ui thread]
  void windowDestroyed(void* window);

 private:
  bool hasWindow() const;
  void markEveryControl();
  CFiltrixControl* controlOf(int32_t index) const;  // null outside the parameters and where none is

  int16_t helpShown = 0;
  ERect rectangle{0, 0, kHeight, kWidth};
  // The control of parameter i at i; none where the placement table has no control for it.
  std::unique_ptr<CFiltrixControl> controls[filtrix::kParameterCount];
};

namespace filtrix {
// The library-wide resources of the editor, shared by every editor of the process: the
// "FILTRIX_EDIT" window class, the palette, the five bitmaps and the font. Made by the load
// notification and released by the unload notification.
void loadEditorResources(void* module);
void releaseEditorResources();
}  // namespace filtrix
