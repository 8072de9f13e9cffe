// PaintContext: one window message's drawing on the panel window. It wraps the device context the
// window procedure got for the message, owns the pen, brush and font it creates (each setter
// deletes the previous one of its kind, the end of the context deletes the rest) and reads the
// physical mouse for drag loops. It does not own the device context. [ui thread]
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "toolkit/geometry.h"

class Widget;

class PaintContext {
 public:
  // `panel`: the panel that owns the window, as the widget whose refresh repaints the widgets
  // whose value changed (null: none).
  PaintContext(Widget* panel, zel::platform::DrawContext deviceContext, zel::platform::Window window);
  ~PaintContext();
  PaintContext(const PaintContext&) = delete;
  PaintContext& operator=(const PaintContext&) = delete;

  void penMove(const PixelPoint& point);
  // A line with the current pen from the pen position to the point.
  void penLine(const PixelPoint& point);
  // The outline left,top → right,top → right,bottom → left,bottom → left,top.
  void frameBox(const PixelRect& rect);
  // Fills the rectangle (right and bottom excluded) with the brush of the last setFillColour.
  void fillBox(const PixelRect& rect);
  void setInkColour(RgbColour colour);   // the text colour
  void setPenColour(RgbColour colour);   // a solid pen of width 1, selected
  void setFillColour(RgbColour colour);  // background colour and brush (not selected)
  // Fonts 0 (13 pixels, bold), 1 (13 pixels) and 2 (10 pixels) of the face "Arial"; any other
  // number gives the system's default face and size.
  void selectFont(int32_t number);
  // The text's left end at x = left + (width − text width) / 2 and its baseline at
  // y = bottom + (height − text height) / 2: below the rectangle, so callers shift it up.
  void drawCentredText(const char* text, const PixelRect& rect, bool opaque);
  // The ascent of the selected font, for callers that centre text in a box.
  int32_t fontAscent();
  // The physical buttons now: 1 left, 2 middle, 4 right. Side effect: first repaints the panel's
  // widgets whose value changed, which is how a drag loop shows its own moves.
  uint32_t buttonsDown();
  // The pointer's position now, in client coordinates of the panel window.
  void cursorPos(PixelPoint& point);

  zel::platform::DrawContext deviceContext() const { return deviceContext_; }
  zel::platform::Window window() const { return window_; }

  // Where drawCentredText puts a text of this extent: its left end and its baseline.
  static PixelPoint centredTextOrigin(int32_t textWidth, int32_t textHeight, const PixelRect& rect);

 private:
  zel::platform::DrawContext deviceContext_;
  zel::platform::Window window_;
  Widget* panel_;
  zel::platform::Brush brush_ = nullptr;
  zel::platform::Pen pen_ = nullptr;
  zel::platform::Font font_ = nullptr;
  // What the device context had before this context selected its own, put back before deleting.
  zel::platform::Pen originalPen_ = nullptr;
  zel::platform::Font originalFont_ = nullptr;
};
