#include "tools/art/image.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace art {

void RgbImage::paste(const RgbImage& source, int x, int y) {
  for (int row = 0; row < source.height; ++row) {
    for (int column = 0; column < source.width; ++column) {
      int tx = x + column, ty = y + row;
      if (tx >= 0 && ty >= 0 && tx < width && ty < height) at(tx, ty) = source.at(column, row);
    }
  }
}

RgbImage RgbImage::crop(int x, int y, int w, int h) const {
  RgbImage part(w, h);
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) {
      int sx = x + column, sy = y + row;
      if (sx >= 0 && sy >= 0 && sx < width && sy < height) part.at(column, row) = at(sx, sy);
    }
  return part;
}

RgbImage IndexedImage::toRgb() const {
  RgbImage image(width, height);
  for (std::size_t i = 0; i < indices.size(); ++i) image.pixels[i] = palette[indices[i]];
  return image;
}

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
std::uint32_t get16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return std::uint32_t(in[at]) | std::uint32_t(in[at + 1]) << 8;
}
std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return get16(in, at) | get16(in, at + 2) << 16;
}

std::uint32_t rowStride(int width, int bitsPerPixel) {
  return ((std::uint32_t(width) * std::uint32_t(bitsPerPixel) + 31) / 32) * 4;
}

std::vector<std::uint8_t> headers(int width, int height, int bitsPerPixel, std::uint32_t colours) {
  std::uint32_t imageSize = rowStride(width, bitsPerPixel) * std::uint32_t(height);
  std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + colours * 4;
  std::vector<std::uint8_t> out;
  out.reserve(offset + imageSize);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + imageSize);
  put32(out, 0);  // two reserved words
  put32(out, offset);
  put32(out, kInfoHeaderSize);
  put32(out, std::uint32_t(width));
  put32(out, std::uint32_t(height));  // positive: rows stored from the bottom
  put16(out, 1);                      // planes
  put16(out, std::uint32_t(bitsPerPixel));
  put32(out, 0);  // uncompressed
  put32(out, imageSize);
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, colours);
  put32(out, colours);  // every colour is important
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodeBitmap(const RgbImage& image) {
  std::vector<std::uint8_t> out = headers(image.width, image.height, 24, 0);
  std::uint32_t padding = rowStride(image.width, 24) - std::uint32_t(image.width) * 3;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      out.push_back(p.blue);
      out.push_back(p.green);
      out.push_back(p.red);
    }
    out.insert(out.end(), padding, 0);
  }
  return out;
}

std::vector<std::uint8_t> encodeBitmap(const IndexedImage& image) {
  std::vector<std::uint8_t> out = headers(image.width, image.height, 8, 256);
  for (const Rgb& c : image.palette) {
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(0);
  }
  std::uint32_t padding = rowStride(image.width, 8) - std::uint32_t(image.width);
  for (int y = image.height - 1; y >= 0; --y) {
    auto row = image.indices.begin() + std::ptrdiff_t(y) * image.width;
    out.insert(out.end(), row, row + image.width);
    out.insert(out.end(), padding, 0);
  }
  return out;
}

std::optional<BitmapFile> decodeBitmap(const std::vector<std::uint8_t>& in) {
  if (in.size() < kFileHeaderSize + kInfoHeaderSize || in[0] != 'B' || in[1] != 'M') return std::nullopt;
  if (get32(in, 14) != kInfoHeaderSize || get16(in, 26) != 1 || get32(in, 30) != 0) return std::nullopt;
  BitmapFile file;
  std::int32_t width = std::int32_t(get32(in, 18));
  std::int32_t height = std::int32_t(get32(in, 22));
  file.bitsPerPixel = int(get16(in, 28));
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return std::nullopt;
  if (file.bitsPerPixel != 8 && file.bitsPerPixel != 24) return std::nullopt;
  file.width = width;
  file.height = height;
  std::uint32_t offset = get32(in, 10);
  std::uint32_t stride = rowStride(width, file.bitsPerPixel);
  if (std::uint64_t(offset) + std::uint64_t(stride) * std::uint64_t(height) > in.size()) return std::nullopt;
  if (file.bitsPerPixel == 8) {
    std::uint32_t colours = get32(in, 46);
    if (colours == 0) colours = 256;
    if (colours > 256 || kFileHeaderSize + kInfoHeaderSize + colours * 4 > offset) return std::nullopt;
    for (std::uint32_t i = 0; i < colours; ++i) {
      std::size_t at = kFileHeaderSize + kInfoHeaderSize + i * 4;
      file.colourTable.push_back(Rgb{in[at + 2], in[at + 1], in[at]});
    }
  }
  file.image = RgbImage(width, height);
  file.indices.assign(file.bitsPerPixel == 8 ? std::size_t(width) * height : 0, 0);
  for (int y = 0; y < height; ++y) {
    std::size_t row = offset + std::size_t(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      if (file.bitsPerPixel == 24) {
        std::size_t at = row + std::size_t(x) * 3;
        file.image.at(x, y) = Rgb{in[at + 2], in[at + 1], in[at]};
      } else {
        std::uint8_t index = in[row + x];
        if (index >= file.colourTable.size()) return std::nullopt;
        file.indices[std::size_t(y) * width + x] = index;
        file.image.at(x, y) = file.colourTable[index];
      }
    }
  }
  return file;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace art
