// The bitmaps the build drew for a library's editor, read back from their files so that a test
// can put together the panel it expects to see, picture by picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin_host.h"
#include "platform/image.h"
#include "toolkit/panel_layout.h"

namespace zel::test {

// Where a widget of a toolkit editor is, from the editor's layout, and which bitmap it shows.
struct Place {
  int32_t left, top, width, height;
  int32_t bitmap;
};
constexpr Place place(const panel::Rect& r, int32_t bitmap) { return {r.left, r.top, r.width(), r.height(), bitmap}; }

// Bitmap `number` of `product` ("ringwarp", "pulsegate") as <build>/art/<product>/<number>.bmp
// holds it; read once and kept. An empty image, and a failure of the running test, when the file
// cannot be read.
const platform::Image& artworkBitmap(const std::string& product, int32_t number);

// The PNG file at `path` (a snapshot, a photograph of a window); an empty image, and a failure of
// the running test naming the file, when it cannot be read.
platform::Image readPicture(const std::string& path);

// Copies the area of `from` of the size at (fromX, fromY) onto `onto` at (x, y), leaving out what
// lies outside either image.
void pastePicture(platform::Image& onto, const platform::Image& from, int32_t fromX, int32_t fromY, int32_t width,
                  int32_t height, int32_t x, int32_t y);

// Empty when the pictures are equal; else how many pixels differ and where the first one is (or
// the size of `shown` when the sizes differ), for a test's message.
std::string pictureDifferences(const platform::Image& shown, const platform::Image& expected);

// How many pixels of two pictures of one size differ by more than `most` in any channel: for
// pictures of one thing drawn by two renderers, which differ a little along every edge.
int32_t pixelsFarApart(const platform::Image& a, const platform::Image& b, int most);

}  // namespace zel::test
