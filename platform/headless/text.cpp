// The headless window system's fonts and text, through FreeType with the Liberation faces: Liberation
// Sans stands for "Arial", for every other sans-serif face and for the default face; Liberation
// Serif and Mono for serif and fixed faces. Metrics follow the system's rules: a negative height is
// the em size in pixels, a positive one the cell height (ascent + descent from the font's Windows
// metrics), 0 the default cell height of 16. Glyphs are hinted and anti-aliased; underline and
// strike-out are not drawn. At a scale other than 1 the text is drawn with the font at the scaled
// size (its em size times the scale), placed on the device pixel of its reference point; the
// extent and metrics a caller reads stay those of the font's own size, in units.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/headless/world.h"

namespace zel::platform {

struct FontFace {
  FT_Face face = nullptr;
  int32_t unitsPerEm = 2048;
  int32_t winAscent = 1854;
  int32_t winDescent = 434;
  std::string family;
};

namespace {

constexpr int32_t kDefaultCellHeight = 16;

// The font files, loaded once and kept for the life of the process.
struct FontLibrary {
  FT_Library library = nullptr;
  std::map<std::string, FontFace*> faces;

  FontLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }

  FontFace* face(const std::string& file) {
    const auto found = faces.find(file);
    if (found != faces.end()) return found->second;
    FontFace* loaded = nullptr;
    FT_Face face = nullptr;
    if (library != nullptr && FT_New_Face(library, file.c_str(), 0, &face) == 0) {
      loaded = new FontFace;
      loaded->face = face;
      loaded->unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
      loaded->family = face->family_name != nullptr ? face->family_name : "";
      if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        loaded->winAscent = os2->usWinAscent;
        loaded->winDescent = os2->usWinDescent;
      }
    }
    faces[file] = loaded;
    return loaded;
  }
};

FontLibrary& fontLibrary() {
  static FontLibrary* library = new FontLibrary;
  return *library;
}

// The folder of the Liberation faces: the environment's ZEL_FONT_DIR, else the one the build found.
std::string fontFolder() {
  if (const char* folder = std::getenv("ZEL_FONT_DIR"); folder != nullptr && *folder != '\0') return folder;
  return ZEL_FONT_DIR;
}

bool containsIgnoringCase(const char* text, const char* part) {
  const std::string haystack(text);
  const std::string needle(part);
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != haystack.end();
}

std::string fontFile(const FontDescription& description) {
  const char* name = description.faceName;
  std::string family = "LiberationSans";
  if (containsIgnoringCase(name, "courier") || containsIgnoringCase(name, "mono") ||
      containsIgnoringCase(name, "console"))
    family = "LiberationMono";
  else if (containsIgnoringCase(name, "times") ||
           (containsIgnoringCase(name, "serif") && !containsIgnoringCase(name, "sans")))
    family = "LiberationSerif";
  const bool bold = description.weight >= 600;
  std::string style = bold ? (description.italic ? "BoldItalic" : "Bold") : (description.italic ? "Italic" : "Regular");
  return fontFolder() + "/" + family + "-" + style + ".ttf";
}

int32_t roundedScale(int64_t value, int64_t numerator, int64_t denominator) {
  return static_cast<int32_t>((value * numerator + denominator / 2) / denominator);
}

// Characters of the Western code page from 0x80 to 0x9F; the rest is Latin-1.
uint32_t unicodeOf(unsigned char byte) {
  static constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

bool liveContext(DrawContext context) { return context != nullptr && world().isLive(context, ObjectKind::context); }

FontObject* fontOf(ContextObject* context) { return context->font; }

// Loads one glyph at the font's size times the scale; false when there is no face.
bool loadGlyph(FontObject* font, unsigned char character, bool render, DisplayScale scale = kScaleOne) {
  if (font->face == nullptr) return false;
  FT_Face face = font->face->face;
  const FT_Error sized =
      scale.isOne() ? FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font->pixelsPerEm))
                    : FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(font->pixelsPerEm) * scale.halves * 32, 72, 72);
  if (sized != 0) return false;
  return FT_Load_Char(face, unicodeOf(character), render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) == 0;
}

int32_t advanceOf(FontObject* font) { return static_cast<int32_t>((font->face->face->glyph->advance.x + 32) >> 6); }

int32_t textWidth(FontObject* font, const char* text, int32_t length, DisplayScale scale = kScaleOne) {
  int32_t width = 0;
  for (int32_t i = 0; i < length; ++i)
    if (loadGlyph(font, static_cast<unsigned char>(text[i]), false, scale)) width += advanceOf(font);
  return width;
}

// The font's ascent and descent in device pixels of the scale.
int32_t ascentAt(const FontObject* font, DisplayScale scale) {
  if (scale.isOne() || font->face == nullptr) return toDevice(font->ascent, scale);
  return roundedScale(font->face->winAscent, int64_t{font->pixelsPerEm} * scale.halves,
                      2 * int64_t{font->face->unitsPerEm});
}
int32_t descentAt(const FontObject* font, DisplayScale scale) {
  if (scale.isOne() || font->face == nullptr) return toDevice(font->descent, scale);
  return roundedScale(font->face->winDescent, int64_t{font->pixelsPerEm} * scale.halves,
                      2 * int64_t{font->face->unitsPerEm});
}

uint8_t blend(uint8_t from, uint8_t to, uint32_t coverage) {
  return static_cast<uint8_t>((to * coverage + from * (255 - coverage) + 127) / 255);
}

bool drawText(ContextObject* context, int32_t x, int32_t y, uint32_t options, const Rect* area, const char* text,
              int32_t length) {
  if (length < 0 || (length > 0 && text == nullptr)) return false;
  FontObject* font = fontOf(context);
  Surface* surface = targetSurface(context);
  const Point origin = contextOrigin(context);
  const DisplayScale scale = drawingScale(context);
  Rect clip = contextClip(context);
  if ((options & kTextOpaque) && area != nullptr)
    fillSurface(context, deviceRect(*area, scale), context->backgroundColour);
  if ((options & kTextClipped) && area != nullptr) clip = intersect(clip, offsetRect(deviceRect(*area, scale), origin));
  if (surface == nullptr) return true;

  const int32_t width = textWidth(font, text, length, scale);
  const int32_t ascent = ascentAt(font, scale), descent = descentAt(font, scale);
  const Point at = devicePoint(Point{x, y}, scale);
  int32_t start = at.x;
  if ((context->textAlign & kAlignCentre) == kAlignCentre)
    start = at.x - width / 2;
  else if (context->textAlign & kAlignRight)
    start = at.x - width;
  int32_t baseline = at.y + ascent;
  if ((context->textAlign & kAlignBaseline) == kAlignBaseline)
    baseline = at.y;
  else if (context->textAlign & kAlignBottom)
    baseline = at.y - descent;

  if (context->backgroundMode == BackgroundMode::opaque) {
    const Rect cells{start, baseline - ascent, start + width, baseline + descent};
    fillSurfaceArea(*surface, intersect(offsetRect(cells, origin), clip), context->backgroundColour);
  }

  const uint32_t ink = pixelOfColour(context->textColour);
  int32_t pen = start;
  for (int32_t i = 0; i < length; ++i) {
    if (!loadGlyph(font, static_cast<unsigned char>(text[i]), true, scale)) continue;
    const FT_GlyphSlot glyph = font->face->face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        uint32_t coverage = 0;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
          coverage = bitmap.buffer[row * static_cast<unsigned>(std::abs(bitmap.pitch)) + column];
        else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
          coverage =
              (bitmap.buffer[row * static_cast<unsigned>(std::abs(bitmap.pitch)) + column / 8] >> (7 - column % 8)) & 1u
                  ? 255u
                  : 0u;
        if (coverage == 0) continue;
        const int32_t px = origin.x + pen + glyph->bitmap_left + static_cast<int32_t>(column);
        const int32_t py = origin.y + baseline - glyph->bitmap_top + static_cast<int32_t>(row);
        if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom || !surface->contains(px, py))
          continue;
        uint32_t& target = surface->at(px, py);
        if (surface->monochrome) {
          if (coverage >= 128) target = bitOfColour(context->textColour);
          continue;
        }
        target = pixelOf(blend(pixelRed(target), pixelRed(ink), coverage),
                         blend(pixelGreen(target), pixelGreen(ink), coverage),
                         blend(pixelBlue(target), pixelBlue(ink), coverage));
      }
    }
    surface->markDrawn(intersect(Rect{origin.x + pen + glyph->bitmap_left, origin.y + baseline - glyph->bitmap_top,
                                      origin.x + pen + glyph->bitmap_left + static_cast<int32_t>(bitmap.width),
                                      origin.y + baseline - glyph->bitmap_top + static_cast<int32_t>(bitmap.rows)},
                                 intersect(clip, Rect{0, 0, surface->width, surface->height})));
    pen += advanceOf(font);
  }
  return true;
}

}  // namespace

FontObject* makeFont(const FontDescription& description) {
  auto* font = new FontObject;
  font->description = description;
  font->description.faceName[sizeof font->description.faceName - 1] = '\0';
  font->face = fontLibrary().face(fontFile(font->description));
  // Without the font files, the figures a face record starts with stand in.
  const FontFace missing;
  const FontFace& metrics = font->face != nullptr ? *font->face : missing;
  const int32_t unitsPerEm = metrics.unitsPerEm;
  const int32_t winAscent = metrics.winAscent;
  const int32_t winDescent = metrics.winDescent;
  const int64_t height = description.height == 0 ? kDefaultCellHeight : description.height;
  const int64_t pixelsPerEm =
      height < 0 ? -height : roundedScale(height, unitsPerEm, std::max(1, winAscent + winDescent));
  font->pixelsPerEm = static_cast<int32_t>(std::clamp<int64_t>(pixelsPerEm, 1, 2048));
  font->ascent = roundedScale(winAscent, font->pixelsPerEm, unitsPerEm);
  font->descent = roundedScale(winDescent, font->pixelsPerEm, unitsPerEm);
  return font;
}

Font createFont(const FontDescription& description) {
  FontObject* font = makeFont(description);
  world().track(font, ObjectKind::font);
  return font;
}

Size textExtent(DrawContext context, const char* text, int32_t length) {
  if (!liveContext(context) || length < 0 || (length > 0 && text == nullptr)) return Size{0, 0};
  FontObject* font = fontOf(context);
  return Size{textWidth(font, text, length), font->ascent + font->descent};
}

TextMetrics textMetrics(DrawContext context) {
  if (!liveContext(context)) return TextMetrics{0, 0, 0};
  FontObject* font = fontOf(context);
  return TextMetrics{font->ascent + font->descent, font->ascent, font->descent};
}

int32_t textFace(DrawContext context, char* name, int32_t capacity) {
  if (!liveContext(context) || name == nullptr || capacity <= 0) return 0;
  FontObject* font = fontOf(context);
  const std::string face = font->face != nullptr ? font->face->family : std::string(font->description.faceName);
  const size_t length = std::min(face.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(name, face.data(), length);
  name[length] = '\0';
  return static_cast<int32_t>(length);
}

bool textOut(DrawContext context, int32_t x, int32_t y, const char* text, int32_t length) {
  if (!liveContext(context)) return false;
  return drawText(context, x, y, 0, nullptr, text, length);
}

bool extTextOut(DrawContext context, int32_t x, int32_t y, uint32_t options, const Rect* area, const char* text,
                int32_t length) {
  if (!liveContext(context)) return false;
  return drawText(context, x, y, options, area, text, length);
}

}  // namespace zel::platform
