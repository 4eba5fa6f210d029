#pragma once
// Texts in the browser: a TrueType font from the packed files, rasterised by stb_truetype into
// the renderer's glyph atlas. Sizes are em sizes in pixels.

#include <string>
#include <vector>

#include "frontend/GlRenderer.h"

struct stbtt_fontinfo;

namespace seam::web {

class WebFont : public gfx::GlyphSource {
 public:
  explicit WebFont(const std::string& path);
  ~WebFont() override;
  WebFont(const WebFont&) = delete;
  WebFont& operator=(const WebFont&) = delete;
  bool Available() const override { return info_ != nullptr; }
  const std::string& Problem() const { return problem_; }
  bool Glyph(uint32_t codepoint, int pixelSize, gfx::GlyphImage& out) override;
  void LineMetrics(int pixelSize, int& ascent, int& descent) override;

 private:
  std::vector<unsigned char> data_;
  stbtt_fontinfo* info_ = nullptr;
  std::string problem_;
};

}  // namespace seam::web
