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

}  // namespace zel::platform
