#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/image.h"

namespace zel::platform {

namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kColourTypeRgba = 6;

void putBigEndian(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

uint32_t bigEndianAt(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void putChunk(std::vector<unsigned char>& out, const char type[4], const std::vector<unsigned char>& data) {
  putBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  putBigEndian(out, static_cast<uint32_t>(crc));
}

// The Paeth predictor of the PNG filters.
unsigned char paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = estimate > left ? estimate - left : left - estimate;
  const int toUp = estimate > up ? estimate - up : up - estimate;
  const int toUpLeft = estimate > upLeft ? estimate - upLeft : upLeft - estimate;
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<unsigned char>(left);
  if (toUp <= toUpLeft) return static_cast<unsigned char>(up);
  return static_cast<unsigned char>(upLeft);
}

}  // namespace

bool writePng(const std::string& path, const Image& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    error = "the image is empty or inconsistent";
    return false;
  }
  // Every row with the "sub" filter: each byte less the same byte of the pixel to its left.
  const size_t rowBytes = 1 + 3 * static_cast<size_t>(image.width);
  std::vector<unsigned char> raw(rowBytes * static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    unsigned char* row = raw.data() + rowBytes * static_cast<size_t>(y);
    row[0] = 1;
    uint32_t previous = 0;
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.at(x, y);
      row[1 + 3 * x] = static_cast<unsigned char>(pixelRed(pixel) - pixelRed(previous));
      row[2 + 3 * x] = static_cast<unsigned char>(pixelGreen(pixel) - pixelGreen(previous));
      row[3 + 3 * x] = static_cast<unsigned char>(pixelBlue(pixel) - pixelBlue(previous));
      previous = pixel;
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    error = "compression failed";
    return false;
  }
  packed.resize(packedSize);

  std::vector<unsigned char> header;
  putBigEndian(header, static_cast<uint32_t>(image.width));
  putBigEndian(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, kColourTypeRgb, 0, 0, 0});  // depth, colour type, methods

  std::vector<unsigned char> file(kSignature.begin(), kSignature.end());
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", packed);
  putChunk(file, "IEND", {});

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool readPng(const std::string& path, Image& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < kSignature.size() || std::memcmp(file.data(), kSignature.data(), kSignature.size()) != 0) {
    error = path + " is not a PNG file";
    return false;
  }
  uint32_t width = 0, height = 0;
  uint8_t colourType = 0;
  std::vector<unsigned char> packed;
  bool ended = false;
  for (size_t at = kSignature.size(); !ended;) {
    if (file.size() - at < 12) {
      error = path + " ends inside a chunk";
      return false;
    }
    const uint32_t length = bigEndianAt(&file[at]);
    if (length > file.size() - at - 12) {
      error = path + " has a chunk longer than the file";
      return false;
    }
    const unsigned char* type = &file[at + 4];
    const unsigned char* data = type + 4;
    if (crc32(0L, type, length + 4) != bigEndianAt(data + length)) {
      error = path + " has a damaged chunk";
      return false;
    }
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length != 13) {
        error = path + " has a malformed header";
        return false;
      }
      width = bigEndianAt(data);
      height = bigEndianAt(data + 4);
      colourType = data[9];
      if (data[8] != 8 || (colourType != kColourTypeRgb && colourType != kColourTypeRgba) || data[12] != 0 ||
          width == 0 || height == 0 || width > 16384 || height > 16384) {
        error = path + ": only 8-bit, non-interlaced RGB or RGBA pictures up to 16384 pixels are read";
        return false;
      }
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      packed.insert(packed.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    }
    at += 12 + length;
  }
  if (width == 0) {
    error = path + " has no header";
    return false;
  }
  const size_t channels = colourType == kColourTypeRgba ? 4 : 3;
  const size_t rowBytes = 1 + channels * width;
  std::vector<unsigned char> raw(rowBytes * height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size()) {
    error = path + " has damaged picture data";
    return false;
  }
  image = Image(static_cast<int32_t>(width), static_cast<int32_t>(height));
  std::vector<unsigned char> previousRow(rowBytes - 1, 0);
  for (uint32_t y = 0; y < height; ++y) {
    unsigned char* row = raw.data() + rowBytes * y + 1;
    const unsigned char filter = row[-1];
    for (size_t i = 0; i < rowBytes - 1; ++i) {
      const int left = i >= channels ? row[i - channels] : 0;
      const int up = previousRow[i];
      const int upLeft = i >= channels ? previousRow[i - channels] : 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          row[i] = static_cast<unsigned char>(row[i] + left);
          break;
        case 2:
          row[i] = static_cast<unsigned char>(row[i] + up);
          break;
        case 3:
          row[i] = static_cast<unsigned char>(row[i] + (left + up) / 2);
          break;
        case 4:
          row[i] = static_cast<unsigned char>(row[i] + paeth(left, up, upLeft));
          break;
        default:
          error = path + " uses an unknown row filter";
          return false;
      }
    }
    for (uint32_t x = 0; x < width; ++x)
      image.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) =
          pixelOf(row[channels * x], row[channels * x + 1], row[channels * x + 2]);
    previousRow.assign(row, row + rowBytes - 1);
  }
  return true;
}

}  // namespace zel::platform
