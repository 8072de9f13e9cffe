// The headless window system's drawing: contexts, bitmaps (with the resource loader), bit-block
// copies, pens, brushes, fills, lines and palettes, all on memory surfaces. Positions and sizes
// come in units and are drawn in device pixels of the context's scale; a resource bitmap is drawn
// from the library's bitmap of that scale (or, without one, each of its pixels as a square).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/headless/world.h"

namespace zel::platform {

namespace {

bool liveContext(DrawContext context) { return context != nullptr && world().isLive(context, ObjectKind::context); }
bool liveBitmap(Bitmap bitmap) { return bitmap != nullptr && world().isLive(bitmap, ObjectKind::bitmap); }
bool livePen(Pen pen) { return pen != nullptr && (pen->stock || world().isLive(pen, ObjectKind::pen)); }
bool liveBrush(Brush brush) { return brush != nullptr && (brush->stock || world().isLive(brush, ObjectKind::brush)); }
bool liveFont(Font font) { return font != nullptr && (font->stock || world().isLive(font, ObjectKind::font)); }
bool livePalette(Palette palette) { return palette != nullptr && world().isLive(palette, ObjectKind::palette); }

// Puts a pen, brush, font or palette into one of the context's places, counting its selections;
// returns the object it replaces.
template <typename Object>
Object* swapSelection(Object*& place, Object* object) {
  Object* previous = place;
  if (previous != nullptr) previous->selections -= 1;
  object->selections += 1;
  place = object;
  return previous;
}

// Deletes a live pen, brush, font or palette that no context holds.
template <typename Object>
bool deleteUnselected(Object* object, bool live) {
  if (!live || object->selections > 0) return false;
  world().forget(object);
  delete object;
  return true;
}

ContextObject* newContext(ContextTarget target, WindowObject* window, DisplayScale scale) {
  World& w = world();
  auto* context = new ContextObject;
  context->target = target;
  context->window = window;
  context->scale = scale;
  context->pen = &w.stockPen;
  context->brush = &w.stockBrush;
  context->font = w.stockFont;
  // Objects count their selections, stock ones too, so that releasing a context balances.
  context->pen->selections += 1;
  context->brush->selections += 1;
  context->font->selections += 1;
  if (target == ContextTarget::memory) context->bitmap = &w.stockBitmap;
  w.track(context, ObjectKind::context);
  return context;
}

void destroyContext(ContextObject* context) {
  releaseSelections(context);
  world().forget(context);
  delete context;
}

Bitmap trackBitmap(BitmapObject* bitmap) {
  world().track(bitmap, ObjectKind::bitmap);
  return bitmap;
}

// Reads little-endian fields of a bitmap file.
uint32_t read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Decodes an uncompressed bitmap file of 1, 4, 8, 24 or 32 bits per pixel; null when it is not
// one. `display` converts it for the display (colour, or monochrome for 1-bit files with a black
// and white table); otherwise it is a section that reports its own depth.
BitmapObject* decodeBitmapFile(const unsigned char* data, size_t size, bool display) {
  constexpr size_t kFileHeader = 14;
  if (size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return nullptr;
  const uint32_t pixelOffset = read32(data + 10);
  const unsigned char* info = data + kFileHeader;
  const uint32_t infoSize = read32(info);
  if (infoSize < 40 || kFileHeader + infoSize > size) return nullptr;
  const int32_t width = static_cast<int32_t>(read32(info + 4));
  const int32_t signedHeight = static_cast<int32_t>(read32(info + 8));
  const uint16_t bits = read16(info + 14);
  const uint32_t compression = read32(info + 16);
  uint32_t paletteSize = read32(info + 32);
  const bool topDown = signedHeight < 0;
  if (signedHeight == std::numeric_limits<int32_t>::min()) return nullptr;
  const int32_t height = topDown ? -signedHeight : signedHeight;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  if (compression != 0 && !(compression == 3 && bits == 32)) return nullptr;  // plain, or 32-bit with masks

  const unsigned char* table = info + infoSize;
  if (bits <= 8) {
    if (paletteSize == 0 || paletteSize > (1u << bits)) paletteSize = 1u << bits;
    if (static_cast<size_t>(table - data) + 4 * static_cast<size_t>(paletteSize) > size) return nullptr;
  }
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset) return nullptr;

  auto colourAt = [&](uint32_t index) -> uint32_t {
    if (index >= paletteSize) return 0;
    const unsigned char* entry = table + 4 * static_cast<size_t>(index);  // blue, green, red, unused
    return pixelOf(entry[2], entry[1], entry[0]);
  };
  const bool monochrome = display && bits == 1 && colourAt(0) == 0 && colourAt(1) == 0xFFFFFFu;

  auto* bitmap = new BitmapObject;
  bitmap->source = BitmapSource::resource;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->surface = Surface(width, height, monochrome);
  bitmap->bitsPerPixel = display ? (monochrome ? 1 : 32) : bits;
  for (int32_t row = 0; row < height; ++row) {
    const unsigned char* line = data + pixelOffset + stride * static_cast<size_t>(topDown ? row : height - 1 - row);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      switch (bits) {
        case 1:
          pixel = (line[x / 8] >> (7 - x % 8)) & 1u;
          break;
        case 4:
          pixel = (line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
          break;
        case 8:
          pixel = line[x];
          break;
        case 24:
          pixel = pixelOf(line[3 * static_cast<size_t>(x) + 2], line[3 * static_cast<size_t>(x) + 1],
                          line[3 * static_cast<size_t>(x)]);
          break;
        case 32:
          pixel = read32(line + 4 * static_cast<size_t>(x)) & 0xFFFFFFu;
          break;
      }
      if (bits <= 8 && !monochrome) pixel = colourAt(pixel);
      bitmap->surface.at(x, row) = pixel;
    }
  }
  return bitmap;
}

Bitmap loadResource(Module module, int32_t number, bool display) {
  World& w = world();
  const auto found = w.resources.find(module);
  if (module == nullptr || found == w.resources.end()) return nullptr;
  const auto [table, count] = found->second;
  for (int32_t i = 0; i < count; ++i) {
    if (table[i].number != number) continue;
    BitmapObject* bitmap =
        decodeBitmapFile(table[i].begin, static_cast<size_t>(table[i].end - table[i].begin), display);
    if (bitmap == nullptr) return nullptr;
    bitmap->module = module;
    bitmap->number = number;
    bitmap->section = !display;
    if (const auto scaled = w.scaledResources.find(module); scaled != w.scaledResources.end())
      for (int32_t c = 0; c < scaled->second.cellCount; ++c)
        if (scaled->second.cells[c].number == number) {
          bitmap->cellWidth = scaled->second.cells[c].width;
          bitmap->cellHeight = scaled->second.cells[c].height;
        }
    return trackBitmap(bitmap);
  }
  return nullptr;
}

// The unit of a bitmap's device pixel, cell by cell: the inverse of toDeviceInCells.
int32_t unitInCells(int32_t device, int32_t cell, DisplayScale scale) {
  if (cell <= 0) return toUnits(device, scale);
  const int32_t cellDevice = toDevice(cell, scale);
  const int32_t index = device / cellDevice;
  return index * cell + std::min(cell - 1, toUnits(device - index * cellDevice, scale));
}

// A resource's pixels at a scale: the library's bitmap of that scale when it has one of the
// right size, else its own pixels, each a square of device pixels.
Surface scaledResource(const BitmapObject& bitmap, DisplayScale scale) {
  const int32_t width = toDeviceInCells(bitmap.width, bitmap.cellWidth, scale);
  const int32_t height = toDeviceInCells(bitmap.height, bitmap.cellHeight, scale);
  const World& w = world();
  if (const auto found = w.scaledResources.find(bitmap.module); found != w.scaledResources.end()) {
    const World::ScaledResources& table = found->second;
    for (int32_t i = 0; i < table.count; ++i) {
      if (table.bitmaps[i].number != bitmap.number || table.bitmaps[i].halves != scale.halves) continue;
      const std::unique_ptr<BitmapObject> drawn(decodeBitmapFile(
          table.bitmaps[i].begin, static_cast<size_t>(table.bitmaps[i].end - table.bitmaps[i].begin), !bitmap.section));
      if (drawn != nullptr && drawn->surface.width == width && drawn->surface.height == height &&
          drawn->surface.monochrome == bitmap.surface.monochrome)
        return drawn->surface;
    }
  }
  Surface surface(width, height, bitmap.surface.monochrome);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      surface.at(x, y) =
          bitmap.surface.at(unitInCells(x, bitmap.cellWidth, scale), unitInCells(y, bitmap.cellHeight, scale));
  return surface;
}

// The bitmap's pixels that a context of the scale draws into or copies from.
Surface& pixelsAt(BitmapObject& bitmap, DisplayScale scale) {
  if (bitmap.source != BitmapSource::resource || scale.isOne()) return bitmap.surface;
  auto found = bitmap.scaled.find(scale.halves);
  if (found == bitmap.scaled.end()) found = bitmap.scaled.emplace(scale.halves, scaledResource(bitmap, scale)).first;
  return found->second;
}

// Where a position of the context lies on its device: a resource bitmap's pictures lie cell by
// cell.
int32_t deviceX(ContextObject* context, int32_t x) {
  const DisplayScale scale = drawingScale(context);
  const BitmapObject* bitmap = context->target == ContextTarget::memory ? context->bitmap : nullptr;
  return toDeviceInCells(x, bitmap != nullptr ? bitmap->cellWidth : 0, scale);
}
int32_t deviceY(ContextObject* context, int32_t y) {
  const DisplayScale scale = drawingScale(context);
  const BitmapObject* bitmap = context->target == ContextTarget::memory ? context->bitmap : nullptr;
  return toDeviceInCells(y, bitmap != nullptr ? bitmap->cellHeight : 0, scale);
}

// One pixel of a copy, after conversion between colour and monochrome.
uint32_t convertedSource(uint32_t pixel, bool sourceMono, bool destinationMono, const ContextObject* source,
                         const ContextObject* destination) {
  if (sourceMono == destinationMono) return pixel;
  if (destinationMono) return pixel == pixelOfColour(source->backgroundColour) ? 1u : 0u;
  return pixel != 0 ? pixelOfColour(destination->backgroundColour) : pixelOfColour(destination->textColour);
}

// One pixel of a line at the unit position: its square of device pixels.
void plot(ContextObject* context, Surface& surface, const Rect& clip, int32_t x, int32_t y, Colour colour) {
  const Point origin = contextOrigin(context);
  const DisplayScale scale = drawingScale(context);
  const Rect square = intersect(offsetRect(deviceRect(Rect{x, y, x + 1, y + 1}, scale), origin),
                                intersect(clip, Rect{0, 0, surface.width, surface.height}));
  fillSurfaceArea(surface, square, colour);
}

}  // namespace

// ---- Geometry of contexts --------------------------------------------------------------------

Surface* targetSurface(ContextObject* context) {
  switch (context->target) {
    case ContextTarget::window:
      return isWindow(context->window) ? surfaceOwner(context->window)->surface.get() : nullptr;
    case ContextTarget::memory:
      return &pixelsAt(*context->bitmap, drawingScale(context));
    case ContextTarget::screen:
      return nullptr;
  }
  return nullptr;
}

DisplayScale drawingScale(ContextObject* context) {
  if (context->target == ContextTarget::window) return isWindow(context->window) ? context->window->scale : kScaleOne;
  if (context->target == ContextTarget::memory && context->bitmap->source == BitmapSource::made)
    return context->bitmap->scale;
  return context->scale;
}

Point contextOrigin(ContextObject* context) {
  if (context->target == ContextTarget::window && isWindow(context->window)) return surfaceOrigin(context->window);
  return Point{0, 0};
}

Rect contextClip(ContextObject* context) {
  Surface* surface = targetSurface(context);
  if (surface == nullptr) return Rect{0, 0, 0, 0};
  Rect clip{0, 0, surface->width, surface->height};
  if (context->target == ContextTarget::window) {
    clip = intersect(clip, visibleArea(context->window));
    if (context->paintSession) {
      clip = intersect(clip, offsetRect(context->paintArea, contextOrigin(context)));
    }
  }
  return clip;
}

void fillSurface(ContextObject* context, const Rect& deviceArea, Colour colour) {
  Surface* surface = targetSurface(context);
  if (surface == nullptr) return;
  fillSurfaceArea(*surface, intersect(offsetRect(deviceArea, contextOrigin(context)), contextClip(context)), colour);
}

void fillSurfaceArea(Surface& surface, const Rect& area, Colour colour) {
  const uint32_t pixel = surface.monochrome ? bitOfColour(colour) : pixelOfColour(colour);
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) surface.at(x, y) = pixel;
  surface.markDrawn(area);
}

void releaseSelections(ContextObject* context) {
  if (context->bitmap != nullptr && !context->bitmap->stock) context->bitmap->selectedInto = nullptr;
  context->bitmap = nullptr;
  if (context->pen != nullptr) context->pen->selections -= 1;
  if (context->brush != nullptr) context->brush->selections -= 1;
  if (context->font != nullptr) context->font->selections -= 1;
  if (context->palette != nullptr) context->palette->selections -= 1;
  context->pen = nullptr;
  context->brush = nullptr;
  context->font = nullptr;
  context->palette = nullptr;
}

// ---- Contexts ------------------------------------------------------------------------------

DrawContext windowContext(Window window) {
  if (window == nullptr) return newContext(ContextTarget::screen, nullptr, kScaleOne);
  if (!isWindow(window)) return nullptr;
  return newContext(ContextTarget::window, window, window->scale);
}

bool releaseWindowContext(Window, DrawContext context) {
  if (!liveContext(context) || context->target == ContextTarget::memory) return false;
  destroyContext(context);
  // What was drawn through it reaches the screen of a desktop now.
  if (world().onDesktop()) world().desktop->present();
  return true;
}

DrawContext createMemoryContext(DrawContext compatibleWith) {
  const DisplayScale scale = liveContext(compatibleWith) ? drawingScale(compatibleWith) : kScaleOne;
  return newContext(ContextTarget::memory, nullptr, scale);
}

bool deleteMemoryContext(DrawContext context) {
  if (!liveContext(context) || context->target != ContextTarget::memory) return false;
  destroyContext(context);
  return true;
}

// ---- Bitmaps -------------------------------------------------------------------------------

Bitmap loadBitmap(Module module, int32_t number) { return loadResource(module, number, true); }

Bitmap loadBitmapSection(Module module, int32_t number) { return loadResource(module, number, false); }

BitmapInfo bitmapInfo(Bitmap bitmap) {
  if (!liveBitmap(bitmap)) return BitmapInfo{0, 0, 0};
  return BitmapInfo{bitmap->width, bitmap->height, bitmap->bitsPerPixel};
}

Bitmap createMonochromeBitmap(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  auto* bitmap = new BitmapObject;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPerPixel = 1;
  bitmap->hasPixels = false;  // until a memory context gives it its scale
  return trackBitmap(bitmap);
}

Bitmap createCompatibleBitmap(DrawContext context, int32_t width, int32_t height) {
  if (!liveContext(context) || width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  const Surface* surface = targetSurface(context);
  const bool mono = context->target == ContextTarget::memory && surface != nullptr && surface->monochrome;
  auto* bitmap = new BitmapObject;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->scale = drawingScale(context);
  bitmap->surface = Surface(toDevice(width, bitmap->scale), toDevice(height, bitmap->scale), mono);
  bitmap->bitsPerPixel = mono ? 1 : 32;
  return trackBitmap(bitmap);
}

Bitmap selectBitmap(DrawContext context, Bitmap bitmap) {
  if (!liveContext(context) || context->target != ContextTarget::memory) return nullptr;
  if (!liveBitmap(bitmap) && bitmap != &world().stockBitmap) return nullptr;
  if (bitmap->selectedInto != nullptr && bitmap->selectedInto != context) return nullptr;
  if (!bitmap->hasPixels) {
    bitmap->scale = context->scale;
    bitmap->surface = Surface(toDevice(bitmap->width, bitmap->scale), toDevice(bitmap->height, bitmap->scale), true);
    bitmap->hasPixels = true;
  }
  Bitmap previous = context->bitmap;
  if (!previous->stock) previous->selectedInto = nullptr;
  context->bitmap = bitmap;
  if (!bitmap->stock) bitmap->selectedInto = context;
  return previous;
}

Pen selectPen(DrawContext context, Pen pen) {
  if (!liveContext(context) || !livePen(pen)) return nullptr;
  return swapSelection(context->pen, pen);
}

Brush selectBrush(DrawContext context, Brush brush) {
  if (!liveContext(context) || !liveBrush(brush)) return nullptr;
  return swapSelection(context->brush, brush);
}

Font selectFont(DrawContext context, Font font) {
  if (!liveContext(context) || !liveFont(font)) return nullptr;
  return swapSelection(context->font, font);
}

bool deleteObject(Bitmap bitmap) {
  if (!liveBitmap(bitmap) || bitmap->selectedInto != nullptr) return false;
  world().forget(bitmap);
  delete bitmap;
  return true;
}

// Stock objects are never deleted, and deleting one succeeds.
bool deleteObject(Pen pen) { return (pen != nullptr && pen->stock) || deleteUnselected(pen, livePen(pen)); }

bool deleteObject(Brush brush) {
  return (brush != nullptr && brush->stock) || deleteUnselected(brush, liveBrush(brush));
}

bool deleteObject(Font font) { return (font != nullptr && font->stock) || deleteUnselected(font, liveFont(font)); }

bool deleteObject(Palette palette) { return deleteUnselected(palette, livePalette(palette)); }

bool blit(DrawContext destination, int32_t x, int32_t y, int32_t width, int32_t height, DrawContext source,
          int32_t sourceX, int32_t sourceY, BlitOperation operation) {
  if (!liveContext(destination) || !liveContext(source)) return false;
  if (operation != BlitOperation::copy && operation != BlitOperation::andSource && operation != BlitOperation::orSource)
    return false;
  Surface* to = targetSurface(destination);
  Surface* from = targetSurface(source);
  if (to == nullptr || width <= 0 || height <= 0) return true;
  // The destination's device pixels of the area; each takes the source's pixel at the same
  // distance from the source's corner, measured in the source's device pixels when the two
  // scales differ.
  const int32_t left = deviceX(destination, x), top = deviceY(destination, y);
  const int32_t deviceWidth = deviceX(destination, x + width) - left;
  const int32_t deviceHeight = deviceY(destination, y + height) - top;
  const int32_t sourceLeft = deviceX(source, sourceX), sourceTop = deviceY(source, sourceY);
  const int32_t toHalves = drawingScale(destination).halves, fromHalves = drawingScale(source).halves;
  auto sourceOffset = [&](int32_t offset) {
    return toHalves == fromHalves ? offset : static_cast<int32_t>(int64_t{offset} * fromHalves / toHalves);
  };
  const Point toOrigin = contextOrigin(destination);
  const Point fromOrigin = contextOrigin(source);
  const Rect clip = contextClip(destination);
  // Copying within one surface reads what was there before the copy.
  const Surface snapshot = from == to ? *from : Surface{};
  const Surface* read = from == to ? &snapshot : from;
  to->markDrawn(intersect(
      Rect{toOrigin.x + left, toOrigin.y + top, toOrigin.x + left + deviceWidth, toOrigin.y + top + deviceHeight},
      intersect(clip, Rect{0, 0, to->width, to->height})));
  for (int32_t row = 0; row < deviceHeight; ++row) {
    const int32_t ty = toOrigin.y + top + row;
    const int32_t fy = fromOrigin.y + sourceTop + sourceOffset(row);
    if (ty < clip.top || ty >= clip.bottom) continue;
    for (int32_t column = 0; column < deviceWidth; ++column) {
      const int32_t tx = toOrigin.x + left + column;
      const int32_t fx = fromOrigin.x + sourceLeft + sourceOffset(column);
      if (tx < clip.left || tx >= clip.right) continue;
      if (read == nullptr || !read->contains(fx, fy)) continue;  // nothing to copy from there
      const uint32_t s = convertedSource(read->at(fx, fy), read->monochrome, to->monochrome, source, destination);
      uint32_t& d = to->at(tx, ty);
      switch (operation) {
        case BlitOperation::copy:
          d = s;
          break;
        case BlitOperation::andSource:
          d = s & d;
          break;
        case BlitOperation::orSource:
          d = s | d;
          break;
      }
    }
  }
  return true;
}

// ---- Pens, brushes, fills, lines ---------------------------------------------------------

Pen createPen(int32_t width, Colour colour) {
  auto* pen = new PenObject;
  pen->width = width;
  pen->colour = colour & 0xFFFFFFu;
  world().track(pen, ObjectKind::pen);
  return pen;
}

Brush createSolidBrush(Colour colour) {
  auto* brush = new BrushObject;
  brush->colour = colour & 0xFFFFFFu;
  world().track(brush, ObjectKind::brush);
  return brush;
}

bool fillRect(DrawContext context, const Rect& area, Brush brush) {
  if (!liveContext(context) || !liveBrush(brush)) return false;
  fillSurface(context,
              Rect{deviceX(context, area.left), deviceY(context, area.top), deviceX(context, area.right),
                   deviceY(context, area.bottom)},
              brush->colour);
  return true;
}

bool moveTo(DrawContext context, Point point) {
  if (!liveContext(context)) return false;
  context->penPosition = point;
  return true;
}

bool lineTo(DrawContext context, Point point) {
  if (!liveContext(context)) return false;
  Surface* surface = targetSurface(context);
  const Point from = context->penPosition;
  context->penPosition = point;
  if (surface == nullptr) return true;
  const Rect clip = contextClip(context);
  // Bresenham's walk from the pen position; the end point itself is not drawn.
  const int32_t dx = std::abs(point.x - from.x);
  const int32_t dy = -std::abs(point.y - from.y);
  const int32_t stepX = from.x < point.x ? 1 : -1;
  const int32_t stepY = from.y < point.y ? 1 : -1;
  int32_t error = dx + dy;
  Point at = from;
  while (at.x != point.x || at.y != point.y) {
    plot(context, *surface, clip, at.x, at.y, context->pen->colour);
    const int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      at.y += stepY;
    }
  }
  return true;
}

// ---- Colours and modes ---------------------------------------------------------------------

Colour setTextColour(DrawContext context, Colour colour) {
  if (!liveContext(context)) return 0;
  const Colour previous = context->textColour;
  context->textColour = colour & 0xFFFFFFu;
  return previous;
}

Colour setBackgroundColour(DrawContext context, Colour colour) {
  if (!liveContext(context)) return 0;
  const Colour previous = context->backgroundColour;
  context->backgroundColour = colour & 0xFFFFFFu;
  return previous;
}

BackgroundMode setBackgroundMode(DrawContext context, BackgroundMode mode) {
  if (!liveContext(context)) return BackgroundMode::opaque;
  const BackgroundMode previous = context->backgroundMode;
  context->backgroundMode = mode;
  return previous;
}

uint32_t setTextAlign(DrawContext context, uint32_t alignment) {
  if (!liveContext(context)) return 0;
  const uint32_t previous = context->textAlign;
  context->textAlign = alignment;
  return previous;
}

// ---- Palettes ------------------------------------------------------------------------------

Palette createPalette(const PaletteEntry* entries, int32_t count) {
  if (entries == nullptr || count <= 0 || count > 256) return nullptr;
  auto* palette = new PaletteObject;
  palette->entries.assign(entries, entries + count);
  world().track(palette, ObjectKind::palette);
  return palette;
}

Palette selectPalette(DrawContext context, Palette palette, bool) {
  if (!liveContext(context) || !livePalette(palette)) return nullptr;
  return swapSelection(context->palette, palette);
}

// The headless display shows true colour: realising a palette changes no entry of it.
uint32_t realizePalette(DrawContext) { return 0; }

bool deviceUsesPalette(DrawContext) { return false; }

}  // namespace zel::platform
