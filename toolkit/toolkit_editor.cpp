#include "toolkit/toolkit_editor.h"

#include <new>

ToolkitEditor::ToolkitEditor(AudioEffect* effect, int16_t width, int16_t height)
    : AEffEditor(effect), rect{0, 0, height, width} {
  effect->attachEditor(this);
}

ToolkitEditor::~ToolkitEditor() { releasePanel(); }

int32_t ToolkitEditor::getRect(ERect** rectangle) {
  *rectangle = &rect;
  return 1;
}

int32_t ToolkitEditor::open(void* window) {
  releasePanel();
  AEffEditor::open(window);
  buildPanel();
  return 1;
}

void ToolkitEditor::close() { releasePanel(); }

void ToolkitEditor::update() {
  if (panel_ != nullptr) updateWidgets();
}

void ToolkitEditor::widgetChanged(ParamWidget* widget) {
  const int32_t index = widget->getParamIndex();
  if (index < 0 || index > kHighestWidgetParameter) return;
  if (index < effect->getRecord()->parameterCount) effect->setParameterAutomated(index, widget->readValue());
  update();
}

SkinBitmap* ToolkitEditor::loadBitmap(int32_t resourceNumber) {
  if (bitmapCount_ == kMaximumBitmaps) return nullptr;
  SkinBitmap* bitmap = new (std::nothrow) SkinBitmap(resourceNumber);
  if (bitmap != nullptr) bitmaps_[bitmapCount_++] = bitmap;
  return bitmap;
}

Panel* ToolkitEditor::createPanel(SkinBitmap* backdrop) {
  const int32_t width = backdrop != nullptr ? backdrop->width() : rect.right;
  const int32_t height = backdrop != nullptr ? backdrop->height() : rect.bottom;
  rect = ERect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  panel_.reset(new (std::nothrow)
                   Panel(PixelRect(0, 0, width, height), static_cast<zel::platform::Window>(parentWindow)));
  if (panel_ != nullptr) panel_->setBackdrop(backdrop);
  return panel_.get();
}

bool ToolkitEditor::adopt(Widget* widget) {
  if (panel_ != nullptr && panel_->addWidget(widget)) return true;
  delete widget;
  return false;
}

void ToolkitEditor::releasePanel() {
  panel_.reset();
  for (int32_t i = 0; i < bitmapCount_; ++i) delete bitmaps_[i];
  bitmaps_.fill(nullptr);
  bitmapCount_ = 0;
}
