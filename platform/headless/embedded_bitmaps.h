// Bitmap resources of the native libraries: the build embeds each bitmap file in the library
// (zel_add_bitmap_resources) together with a table of resource numbers, and the library
// registers the table when it is loaded, under its own module handle, so that loadBitmap finds a
// bitmap by module and number as the system's resource loader does.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace zel::platform {

struct EmbeddedBitmap {
  int32_t number;              // the resource number
  const unsigned char* begin;  // the bitmap file, headers included
  const unsigned char* end;
};

// The module is the one that holds the table. The table must outlive the registration.
ZEL_WINDOW_API void registerEmbeddedBitmaps(const EmbeddedBitmap* table, int32_t count);
ZEL_WINDOW_API void unregisterEmbeddedBitmaps(const EmbeddedBitmap* table);

// The same bitmaps drawn at other scales (platform/display_scale.h): a resource loaded from the
// table above is drawn from the one of the scale it is drawn at, whose pictures lie in cells of
// the resource's cell size in units.
struct ScaledBitmap {
  int32_t number;  // the resource number
  int32_t halves;  // the scale, in halves (3: 1.5, 4: 2)
  const unsigned char* begin;
  const unsigned char* end;
};
struct BitmapCells {
  int32_t number;
  int32_t width, height;  // one picture, in units
};
ZEL_WINDOW_API void registerScaledBitmaps(const ScaledBitmap* table, int32_t count, const BitmapCells* cells,
                                          int32_t cellCount);
ZEL_WINDOW_API void unregisterScaledBitmaps(const ScaledBitmap* table);

}  // namespace zel::platform
