#include "toolkit/widget.h"

void Widget::paint(PaintContext&) {}

void Widget::onMouseDown(PaintContext&, PixelPoint&) {}

void Widget::refresh(PaintContext&) {}

void ParamWidget::refresh(PaintContext& context) {
  if (value != lastPainted) {
    paint(context);
    lastPainted = value;
  }
}

void ParamWidget::reportChange() {
  if (listener != nullptr) listener->widgetChanged(this);
}
