#include "toolkit/paint_context.h"

#include <cstring>
#include <iterator>
#include <limits>

#include "toolkit/widget.h"

namespace platform = zel::platform;

namespace {

struct FontChoice {
  int32_t height;  // negative: the character height in pixels
  int32_t weight;
};
constexpr FontChoice kFonts[] = {
    {-13, platform::kWeightBold},    // 0
    {-13, platform::kWeightNormal},  // 1
    {-10, platform::kWeightNormal},  // 2
};

platform::FontDescription fontDescription(int32_t number) {
  platform::FontDescription description;
  description.outPrecision = platform::kOutPrecisionString;
  description.clipPrecision = platform::kClipPrecisionStroke;
  description.quality = platform::kQualityDefault;
  if (number < 0 || number >= static_cast<int32_t>(std::size(kFonts))) return description;
  description.height = kFonts[number].height;
  description.weight = kFonts[number].weight;
  description.charSet = platform::kCharSetAnsi;
  description.pitchAndFamily = platform::kPitchVariable | platform::kFamilySwiss;
  std::strcpy(description.faceName, "Arial");
  return description;
}

// `made` has just been selected in place of `previous`: the one of ours it replaced is deleted,
// or, the first time, the context's own is kept to be put back at the end.
template <typename Object>
void tookThePlaceOf(Object made, Object previous, Object& ours, Object& original) {
  if (ours != nullptr) {
    platform::deleteObject(ours);
  } else {
    original = previous;
  }
  ours = made;
}

int32_t textLength(const char* text) {
  const size_t length = std::strlen(text);
  return length > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                           : static_cast<int32_t>(length);
}

}  // namespace

PaintContext::PaintContext(Widget* panel, platform::DrawContext deviceContext, platform::Window window)
    : deviceContext_(deviceContext), window_(window), panel_(panel) {}

PaintContext::~PaintContext() {
  if (pen_ != nullptr) {
    platform::selectPen(deviceContext_, originalPen_);
    platform::deleteObject(pen_);
  }
  if (font_ != nullptr) {
    platform::selectFont(deviceContext_, originalFont_);
    platform::deleteObject(font_);
  }
  if (brush_ != nullptr) platform::deleteObject(brush_);
}

void PaintContext::penMove(const PixelPoint& point) { platform::moveTo(deviceContext_, {point.x, point.y}); }

void PaintContext::penLine(const PixelPoint& point) { platform::lineTo(deviceContext_, {point.x, point.y}); }

void PaintContext::frameBox(const PixelRect& rect) {
  penMove(PixelPoint(rect.left, rect.top));
  penLine(PixelPoint(rect.right, rect.top));
  penLine(PixelPoint(rect.right, rect.bottom));
  penLine(PixelPoint(rect.left, rect.bottom));
  penLine(PixelPoint(rect.left, rect.top));
}

void PaintContext::fillBox(const PixelRect& rect) {
  if (brush_ == nullptr) return;
  platform::fillRect(deviceContext_, {rect.left, rect.top, rect.right, rect.bottom}, brush_);
}

void PaintContext::setInkColour(RgbColour colour) { platform::setTextColour(deviceContext_, colour.value()); }

void PaintContext::setPenColour(RgbColour colour) {
  const platform::Pen pen = platform::createPen(1, colour.value());
  tookThePlaceOf(pen, platform::selectPen(deviceContext_, pen), pen_, originalPen_);
}

void PaintContext::setFillColour(RgbColour colour) {
  platform::setBackgroundColour(deviceContext_, colour.value());
  if (brush_ != nullptr) platform::deleteObject(brush_);
  brush_ = platform::createSolidBrush(colour.value());
}

void PaintContext::selectFont(int32_t number) {
  const platform::Font font = platform::createFont(fontDescription(number));
  tookThePlaceOf(font, platform::selectFont(deviceContext_, font), font_, originalFont_);
}

PixelPoint PaintContext::centredTextOrigin(int32_t textWidth, int32_t textHeight, const PixelRect& rect) {
  return PixelPoint(rect.left + (rect.width() - textWidth) / 2, rect.bottom + (rect.height() - textHeight) / 2);
}

void PaintContext::drawCentredText(const char* text, const PixelRect& rect, bool opaque) {
  if (text == nullptr) return;
  const int32_t length = textLength(text);
  const platform::Size extent = platform::textExtent(deviceContext_, text, length);
  const PixelPoint origin = centredTextOrigin(extent.width, extent.height, rect);
  platform::setBackgroundMode(deviceContext_,
                              opaque ? platform::BackgroundMode::opaque : platform::BackgroundMode::transparent);
  const uint32_t alignment = platform::setTextAlign(deviceContext_, platform::kAlignLeft | platform::kAlignBaseline);
  platform::textOut(deviceContext_, origin.x, origin.y, text, length);
  platform::setTextAlign(deviceContext_, alignment);
}

int32_t PaintContext::fontAscent() { return platform::textMetrics(deviceContext_).ascent; }

uint32_t PaintContext::buttonsDown() {
  const uint32_t buttons = platform::mouseButtons();
  if (panel_ != nullptr) panel_->refresh(*this);
  return buttons;
}

void PaintContext::cursorPos(PixelPoint& point) {
  const platform::Point client = platform::screenToClient(window_, platform::cursorPosition());
  point = PixelPoint(client.x, client.y);
}
