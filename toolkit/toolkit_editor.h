// ToolkitEditor: the base of an editor built on the toolkit. It is the effect's AEffEditor and the
// listener of its widgets: each open builds a panel (a child window of the host's window) with
// bitmaps and widgets, laid out by the derived editor; a widget the user moved passes its value to
// the effect and brings the editor's widgets up to date. [ui thread]
//
// What an open builds is released at the next open, at close (which takes the panel window away
// before the host's window goes) and with the editor; open/close cycles keep nothing behind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/aeffeditor.h"
#include "framework/audioeffect.h"
#include "toolkit/panel.h"
#include "toolkit/skin_bitmap.h"
#include "toolkit/widget.h"

class ToolkitEditor : public AEffEditor, public WidgetListener {
 public:
  static constexpr int32_t kHighestWidgetParameter = 20;
  static constexpr int32_t kMaximumBitmaps = 32;

  // Attaches itself to the effect. The rectangle holds the editor's size from the start, so that
  // the host may ask for it before the first open.
  ToolkitEditor(AudioEffect* effect, int16_t width, int16_t height);
  ~ToolkitEditor() override;

  // The address of the editor's rectangle; returns 1.
  int32_t getRect(ERect** rectangle) override;
  // Releases what a previous open built, then builds the panel in the host's window. Answers 1.
  int32_t open(void* parentWindow) override;
  void close() override;
  // Brings the widgets up to date while a panel exists; does nothing without one.
  void update() final;
  // A widget of index 0..20 passes its value to the effect when the index is one of the effect's
  // parameters (the host hears of it), and then runs update; other indices are ignored.
  void widgetChanged(ParamWidget* widget) override;

 protected:
  // The layout of one open, in painting order: load the bitmaps (loadBitmap), create the panel on
  // the backdrop (createPanel), add the widgets with their start values (addWidget).
  virtual void buildPanel() = 0;
  // Copies the effect's values into the widgets (storeValue); paints nothing.
  virtual void updateWidgets() = 0;

  // A bitmap resource of the library, kept until the panel is released; null without memory or
  // when kMaximumBitmaps are loaded already (the widgets given null draw nothing).
  SkinBitmap* loadBitmap(int32_t resourceNumber);
  // The panel in the host's window, of the backdrop's size, which becomes the editor's rectangle.
  Panel* createPanel(SkinBitmap* backdrop);
  // Gives the widget its start value and adds it to the panel; returns it, or null (having
  // deleted it) when it could not be made or added.
  template <typename Kind>
  Kind* addWidget(Kind* widget, float startValue) {
    if (widget == nullptr) return nullptr;
    widget->storeValue(startValue);
    return adopt(widget) ? widget : nullptr;
  }
  template <typename Kind>
  Kind* addPlainWidget(Kind* widget) {
    return widget != nullptr && adopt(widget) ? widget : nullptr;
  }

  Panel* panel() const { return panel_.get(); }

  ERect rect;

 private:
  bool adopt(Widget* widget);
  void releasePanel();

  std::unique_ptr<Panel> panel_;
  std::array<SkinBitmap*, kMaximumBitmaps> bitmaps_{};
  int32_t bitmapCount_ = 0;
};
