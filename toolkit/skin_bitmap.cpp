#include "toolkit/skin_bitmap.h"

#include "framework/plugin_entry.h"
#include "toolkit/paint_context.h"

namespace platform = zel::platform;

namespace {

constexpr platform::Colour kWhite = platform::rgb(255, 255, 255);
constexpr platform::Colour kBlack = platform::rgb(0, 0, 0);

// A memory context with a bitmap selected; the end deselects and deletes the context.
class MemoryContext {
 public:
  MemoryContext(platform::DrawContext compatibleWith, platform::Bitmap bitmap)
      : context_(platform::createMemoryContext(compatibleWith)), previous_(platform::selectBitmap(context_, bitmap)) {}
  ~MemoryContext() {
    platform::selectBitmap(context_, previous_);
    platform::deleteMemoryContext(context_);
  }
  MemoryContext(const MemoryContext&) = delete;
  MemoryContext& operator=(const MemoryContext&) = delete;
  operator platform::DrawContext() const { return context_; }

 private:
  platform::DrawContext context_;
  platform::Bitmap previous_;
};

}  // namespace

SkinBitmap::SkinBitmap(int32_t resourceNumber) : bitmap_(platform::loadBitmap(hInstance, resourceNumber)) {
  if (bitmap_ != nullptr) {
    const platform::BitmapInfo info = platform::bitmapInfo(bitmap_);
    width_ = info.width;
    height_ = info.height;
  }
}

SkinBitmap::~SkinBitmap() {
  if (mask_ != nullptr) platform::deleteObject(mask_);
  if (bitmap_ != nullptr) platform::deleteObject(bitmap_);
}

void SkinBitmap::blitTo(PaintContext& context, const PixelRect& destination, const PixelPoint& source) {
  if (bitmap_ == nullptr) return;
  const MemoryContext picture(context.deviceContext(), bitmap_);
  platform::blit(context.deviceContext(), destination.left, destination.top, destination.width(), destination.height(),
                 picture, source.x, source.y, platform::BlitOperation::copy);
}

void SkinBitmap::blitKeyed(PaintContext& context, const PixelRect& destination) {
  if (bitmap_ == nullptr) return;
  const platform::DrawContext screen = context.deviceContext();
  const MemoryContext colour(screen, bitmap_);

  // 1. The mask, once: set where the bitmap is white (a copy to monochrome sets the pixels that
  //    equal the source's background colour).
  if (mask_ == nullptr) {
    mask_ = platform::createMonochromeBitmap(width_, height_);
    const MemoryContext mask(screen, mask_);
    platform::setBackgroundColour(colour, kWhite);
    platform::blit(mask, 0, 0, width_, height_, colour, 0, 0, platform::BlitOperation::copy);
  }
  const MemoryContext mask(screen, mask_);

  // 2. A copy of the colour bitmap, to put it back afterwards.
  const platform::Bitmap saved = platform::createCompatibleBitmap(screen, width_, height_);
  // 3. What the screen shows under the destination.
  const platform::Bitmap work = platform::createCompatibleBitmap(screen, width_, height_);
  {
    const MemoryContext savedCopy(screen, saved);
    const MemoryContext workCopy(screen, work);
    platform::blit(savedCopy, 0, 0, width_, height_, colour, 0, 0, platform::BlitOperation::copy);
    platform::blit(workCopy, 0, 0, width_, height_, screen, destination.left, destination.top,
                   platform::BlitOperation::copy);

    // 4. Clear the screen copy where the bitmap is opaque: the mask arrives as white where it is
    //    set and black where it is clear (the destination's background and text colours).
    platform::setBackgroundColour(workCopy, kWhite);
    platform::setTextColour(workCopy, kBlack);
    platform::blit(workCopy, 0, 0, width_, height_, mask, 0, 0, platform::BlitOperation::andSource);
    // 5. Clear the bitmap where it is transparent: the mask inverted, by swapping the colours.
    platform::setBackgroundColour(colour, kBlack);
    platform::setTextColour(colour, kWhite);
    platform::blit(colour, 0, 0, width_, height_, mask, 0, 0, platform::BlitOperation::andSource);
    // 6. Combine, 7. copy to the screen once.
    platform::blit(workCopy, 0, 0, width_, height_, colour, 0, 0, platform::BlitOperation::orSource);
    platform::blit(screen, destination.left, destination.top, destination.width(), destination.height(), workCopy, 0, 0,
                   platform::BlitOperation::copy);
    // 8. Restore the bitmap.
    platform::blit(colour, 0, 0, width_, height_, savedCopy, 0, 0, platform::BlitOperation::copy);
  }
  platform::deleteObject(work);
  platform::deleteObject(saved);
}
