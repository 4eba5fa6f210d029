/*
 * Loads a font file and turns single characters into alpha bitmaps and metrics with stb_truetype.
 * info_ is set only when loading succeeds, so Glyph and LineMetrics test it before any work. The
 * define belongs in one source file of the program, since it brings in the library's function
 * bodies.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include "web/WebFont.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace seam::web {

WebFont::WebFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data_.empty()) {
    problem_ = "no font at " + path + ": texts are drawn as bars";
    return;
  }
  auto* info = new stbtt_fontinfo;
  // stb_truetype keeps a pointer into data_, not a copy, so data_ must stay unchanged while info_
  // is in use.
  if (!stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
    delete info;
    problem_ = path + " is not a TrueType font: texts are drawn as bars";
    return;
  }
  info_ = info;
}

WebFont::~WebFont() {
  delete info_;
}

bool WebFont::Glyph(uint32_t codepoint, int pixelSize, gfx::GlyphImage& out) {
  if (!info_ || pixelSize <= 0) return false;
  const int cp = static_cast<int>(codepoint);
  // Index 0 means the font lacks the character. A space is let through regardless, so it still
  // gets an advance.
  if (stbtt_FindGlyphIndex(info_, cp) == 0 && codepoint != ' ') return false;
  const float scale = stbtt_ScaleForMappingEmToPixels(info_, static_cast<float>(pixelSize));
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(info_, cp, &advance, &bearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(info_, cp, scale, scale, &x0, &y0, &x1, &y1);
  out.width = std::max(0, x1 - x0);
  out.height = std::max(0, y1 - y0);
  out.left = x0;
  // stb_truetype counts y downwards from the baseline: a y0 of -20 becomes a top of 20.
  out.top = -y0;
  out.advance = static_cast<int>(std::lround(advance * scale));
  out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
  if (out.width > 0 && out.height > 0)
    stbtt_MakeCodepointBitmap(info_, out.alpha.data(), out.width, out.height, out.width, scale,
                              scale, cp);
  return true;
}

void WebFont::LineMetrics(int pixelSize, int& ascent, int& descent) {
  ascent = descent = 0;
  if (!info_) return;
  const float scale = stbtt_ScaleForMappingEmToPixels(info_, static_cast<float>(pixelSize));
  int a = 0, d = 0, gap = 0;
  stbtt_GetFontVMetrics(info_, &a, &d, &gap);
  ascent = static_cast<int>(std::lround(a * scale));
  // The font's descent is normally negative: -512 units at a scale of 1/64 give 8 pixels.
  descent = static_cast<int>(std::lround(-d * scale));
}

}  // namespace seam::web
