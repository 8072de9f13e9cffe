// Writes the toolkit probe's test bitmaps (tests/toolkit/test_art.h) as bitmap files into the
// folder given: 8-bit files with the shared colour table, bottom row first, and one 24-bit file.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/toolkit/test_art.h"

namespace {

void put16(std::vector<unsigned char>& out, uint32_t value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}
void put32(std::vector<unsigned char>& out, uint32_t value) {
  put16(out, value & 0xFFFFu);
  put16(out, value >> 16);
}

std::vector<unsigned char> bitmapFile(const toolkit_art::Picture& picture) {
  const bool indexed = picture.bitsPerPixel == 8;
  const uint32_t tableBytes = indexed ? 256 * 4 : 0;
  const uint32_t stride = (static_cast<uint32_t>(picture.width) * picture.bitsPerPixel / 8 + 3) / 4 * 4;
  const uint32_t pixelOffset = 14 + 40 + tableBytes;
  std::vector<unsigned char> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, pixelOffset + stride * picture.height);
  put32(out, 0);
  put32(out, pixelOffset);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(picture.width));
  put32(out, static_cast<uint32_t>(picture.height));  // bottom row first
  put16(out, 1);
  put16(out, static_cast<uint32_t>(picture.bitsPerPixel));
  put32(out, 0);  // no compression
  put32(out, stride * picture.height);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, indexed ? 256 : 0);
  put32(out, 0);
  if (indexed) {
    for (int i = 0; i < 256; ++i) {
      const uint32_t colour = toolkit_art::paletteColour(static_cast<uint8_t>(i));
      out.push_back(static_cast<unsigned char>(colour));
      out.push_back(static_cast<unsigned char>(colour >> 8));
      out.push_back(static_cast<unsigned char>(colour >> 16));
      out.push_back(0);
    }
  }
  for (int32_t row = picture.height - 1; row >= 0; --row) {
    const size_t start = out.size();
    for (int32_t x = 0; x < picture.width; ++x) {
      if (indexed) {
        out.push_back(picture.index(x, row));
      } else {
        const uint32_t colour = picture.trueColour(x, row);
        out.push_back(static_cast<unsigned char>(colour));
        out.push_back(static_cast<unsigned char>(colour >> 8));
        out.push_back(static_cast<unsigned char>(colour >> 16));
      }
    }
    while (out.size() - start < stride) out.push_back(0);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_art FOLDER\n");
    return 2;
  }
  for (const toolkit_art::Picture& picture : toolkit_art::kPictures) {
    const std::string path = std::string(argv[1]) + "/test_art_" + std::to_string(picture.number) + ".bmp";
    const std::vector<unsigned char> file = bitmapFile(picture);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
      std::fprintf(stderr, "make_test_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
