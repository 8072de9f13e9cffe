// SkinBitmap: one bitmap resource of the plug-in library, with its size, copied to the panel in
// two ways: a plain copy of a part of it, and a keyed copy of all of it in which pure white
// (255, 255, 255) is transparent. It owns the bitmap and the mask the keyed copy makes on first
// use. A resource that cannot be loaded gives a bitmap of 0 × 0 that draws nothing. [ui thread]
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "toolkit/geometry.h"

class PaintContext;

class SkinBitmap {
 public:
  // Loads the resource of that number from the plug-in library's module.
  explicit SkinBitmap(int32_t resourceNumber);
  ~SkinBitmap();
  SkinBitmap(const SkinBitmap&) = delete;
  SkinBitmap& operator=(const SkinBitmap&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  // Copies the destination's width and height, from the source point of the bitmap, to the
  // destination's top-left corner.
  void blitTo(PaintContext& context, const PixelRect& destination, const PixelPoint& source);
  // Draws the whole bitmap at the destination's top-left corner, leaving what was drawn before
  // wherever the bitmap is pure white. Composed off-screen and copied once.
  void blitKeyed(PaintContext& context, const PixelRect& destination);

 private:
  zel::platform::Bitmap bitmap_ = nullptr;
  zel::platform::Bitmap mask_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
