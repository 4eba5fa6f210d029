// The renderer's interface layer: canvases' rectangles and sprites, and texts from the glyph
// atlas, drawn in window pixels over the 3D view.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "frontend/GlRenderer.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

namespace seam::gfx {

namespace {

GLint U(unsigned program, const char* name) {
  return glGetUniformLocation(program, name);
}

// One UTF-8 code point from `s` at `i`, moving `i` past it; bad bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte tells how many bytes follow; 0x80 to 0xBF can only continue a character, so it
  // is bad here. For example E2 82 AC has two to follow: E2 leaves 2, then 2 * 64 + 2 = 130, then
  // 130 * 64 + 44 = 8364, which is U+20AC.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so it is read next as the start of its own
    // character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

// Queues two triangles of eight floats a vertex: position, texture coordinates, colour. The order
// must match the attributes of uiVao_, and FlushUi divides by the same eight.
void GlRenderer::UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, Rgba c) {
  float q[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                   {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
  for (auto& p : q)
    uiVertices_.insert(uiVertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
}

// Draws the queued quads with one texture and empties the queue; with nothing queued it does
// nothing, so callers may flush freely. Mode 1 is used for the glyph atlas and 0 for other
// textures. DrawUi must already have set the program, vertex array and blending. The texture is
// bound on each flush because GlyphFor binds the atlas in between.
void GlRenderer::FlushUi(unsigned texture, int mode) {
  if (uiVertices_.empty()) return;
  glUniform1i(U(uiProgram_, "u_mode"), mode);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)),
               uiVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices_.size() / 8));
  ++drawCalls_;
  uiVertices_.clear();
}

// Finds or makes the cache for one pixel size, or returns null without a font. fonts_ owns the
// entries through pointers, so an address handed out stays good as other sizes are added.
GlRenderer::FontSize* GlRenderer::Font(int pixelSize) {
  if (!glyphs_ || !glyphs_->Available()) {
    if (!fontMissingTold_) {
      fontMissingTold_ = true;
      Log::Write("no font: texts are drawn as bars");
    }
    return nullptr;
  }
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second.get();
  auto f = std::make_unique<FontSize>();
  f->pixelSize = pixelSize;
  glyphs_->LineMetrics(pixelSize, f->ascent, f->descent);
  FontSize* raw = f.get();
  fonts_[pixelSize] = std::move(f);
  return raw;
}

// A glyph the font cannot give is cached too, as an empty entry with no advance, so it is not
// asked for again.
const GlRenderer::GlyphEntry* GlRenderer::GlyphFor(FontSize& font, uint32_t codepoint) {
  auto it = font.glyphs.find(codepoint);
  if (it != font.glyphs.end()) return &it->second;
  GlyphImage img;
  GlyphEntry e;
  if (glyphs_->Glyph(codepoint, font.pixelSize, img)) {
    e.width = img.width;
    e.height = img.height;
    e.left = img.left;
    e.top = img.top;
    e.advance = img.advance;
    // A glyph without pixels, such as a space, keeps its advance but takes no atlas room, and
    // `present` stays false.
    if (img.width > 0 && img.height > 0 && img.width < atlasSize_ && img.height < atlasSize_) {
      // Glyphs fill rows from left to right, one pixel apart so that linear filtering does not
      // pick up a neighbour. In an atlas 1024 wide, a glyph of 30 at x 1000 would need 1031 and so
      // opens a new row below the tallest glyph of this one.
      if (atlasX_ + img.width + 1 > atlasSize_) {
        atlasX_ = 0;
        atlasY_ += atlasRow_ + 1;
        atlasRow_ = 0;
      }
      if (atlasY_ + img.height + 1 > atlasSize_) {
        // The atlas is full: start it again; every cached glyph is made anew on demand.
        for (auto& [size, f] : fonts_) f->glyphs.clear();
        atlasX_ = atlasY_ = atlasRow_ = 0;
      }
      glBindTexture(GL_TEXTURE_2D, atlasTexture_);
      // Rows are packed byte by byte; GL's default alignment of 4 would misread widths that are
      // not a multiple of 4.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, atlasX_, atlasY_, img.width, img.height, GL_RED,
                      GL_UNSIGNED_BYTE, img.alpha.data());
      float s = static_cast<float>(atlasSize_);
      e.u0 = static_cast<float>(atlasX_) / s;
      e.v0 = static_cast<float>(atlasY_) / s;
      e.u1 = static_cast<float>(atlasX_ + img.width) / s;
      e.v1 = static_cast<float>(atlasY_ + img.height) / s;
      e.present = true;
      atlasX_ += img.width + 1;
      atlasRow_ = std::max(atlasRow_, img.height);
    }
  }
  return &(font.glyphs[codepoint] = e);
}

// Adds up the advances of a single line, rounding and clamping the size as DrawText does so that
// both use the same glyphs. Line breaks are not handled here, so callers split first.
float GlRenderer::MeasureText(const std::string& text, float pixelSize) {
  FontSize* font = Font(std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 256));
  if (!font) return 0;
  float w = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodepoint(text, i);
    if (const GlyphEntry* g = GlyphFor(*font, cp)) w += static_cast<float>(g->advance);
  }
  return w;
}

void GlRenderer::DrawText(const UiDraw& d) {
  int px = std::clamp(static_cast<int>(std::lround(d.pixelSize)), 4, 256);
  if (d.fit && d.width > 0 && glyphs_ && glyphs_->Available()) {
    // Too wide for its rectangle: smaller, until the widest line fits.
    float widest = 0;
    size_t start = 0;
    for (size_t nl = 0; nl != std::string::npos; start = nl + 1) {
      nl = d.text.find('\n', start);
      // On the last line `nl` is npos, and substr cuts the oversized count at the end of the text.
      widest =
          std::max(widest, MeasureText(d.text.substr(start, nl - start), static_cast<float>(px)));
    }
    if (widest > d.width) {
      // A 40 pixel text measuring 300 in a rectangle of 200 becomes 26: 26.67 cut down, not
      // rounded. The floor of 4 wins over fitting.
      px = std::max(4, static_cast<int>(static_cast<float>(px) * d.width / widest));
    }
  }
  FontSize* font = Font(px);
  if (!font) {
    // Without a font a text still shows where it is: a bar in its colour.
    float h = std::min(d.height, static_cast<float>(px)) * 0.5f;
    UiQuad(d.x + d.width * 0.1f, d.y + (d.height - h) / 2, d.x + d.width * 0.9f,
           d.y + (d.height + h) / 2, 0, 0, 1, 1, d.color);
    FlushUi(whiteTexture_, 0);
    return;
  }
  // Lines split at '\n', stacked from the top, the block centred in the rectangle.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = d.text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(d.text.substr(start, nl - start));
  lines.push_back(d.text.substr(start));
  float lineHeight = static_cast<float>(font->ascent + font->descent);
  // y grows upward. With y 100, height 60 and two lines of 20, the block's top is at 150; an
  // ascent of 15 puts the baselines at 135 and 115.
  float blockTop = d.y + d.height / 2 + lineHeight * static_cast<float>(lines.size()) / 2;
  for (size_t li = 0; li < lines.size(); ++li) {
    const std::string& line = lines[li];
    float width = MeasureText(line, static_cast<float>(px));
    float penX = d.x;
    if (d.alignment == TextAlignment::Center) penX = d.x + (d.width - width) / 2;
    if (d.alignment == TextAlignment::Right) penX = d.x + d.width - width;
    // Whole pixels keep the glyph images aligned with the screen, so filtering does not blur them.
    penX = std::round(penX);
    float baseline = std::round(blockTop - lineHeight * static_cast<float>(li) -
                                static_cast<float>(font->ascent));
    for (size_t i = 0; i < line.size();) {
      uint32_t cp = NextCodepoint(line, i);
      const GlyphEntry* g = GlyphFor(*font, cp);
      if (!g) continue;
      if (g->present) {
        float x0 = penX + static_cast<float>(g->left);
        float y1 = baseline + static_cast<float>(g->top);
        float y0 = y1 - static_cast<float>(g->height);
        float x1 = x0 + static_cast<float>(g->width);
        // Atlas rows are stored top first: v0 is the glyph's top.
        UiQuad(x0, y0, x1, y1, g->u0, g->v1, g->u1, g->v0, d.color);
      }
      penX += static_cast<float>(g->advance);
    }
  }
  FlushUi(atlasTexture_, 1);
}

// Draws the items in list order, later ones over earlier ones, joining neighbouring rectangles
// that share a texture into one draw call.
void GlRenderer::DrawUi(const std::vector<UiDraw>& items, int width, int height) {
  if (items.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(U(uiProgram_, "u_screen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(U(uiProgram_, "u_tex"), 0);
  glUniform1f(U(uiProgram_, "u_depth"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  unsigned current = whiteTexture_;
  for (const UiDraw& d : items) {
    if (d.kind == UiDraw::Kind::Text) {
      // Rectangles queued so far must be drawn before the text that lies over them. DrawText
      // flushes its own quads, so `current` still holds for the next rectangle.
      FlushUi(current, 0);
      if (d.depthTested) {
        // Against the scene's depth, kept from the 3D pass; the text writes none of its own.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // Set before DrawText, because the draw call happens inside it.
        glUniform1f(U(uiProgram_, "u_depth"), d.depth);
      }
      DrawText(d);
      if (d.depthTested) {
        glUniform1f(U(uiProgram_, "u_depth"), 0);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // The depth mask must be on again before the next frame, as glClear leaves the depth
        // buffer alone while it is off.
        glDepthMask(GL_TRUE);
      }
      continue;
    }
    unsigned texture = whiteTexture_;
    if (!d.sprite.empty()) {
      texture = TextureFor(Image::SpriteFile(d.sprite));
    }
    if (texture != current) {
      FlushUi(current, 0);
      current = texture;
    }
    Rgba c = d.color;
    if (d.pressed) c = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    float fill = std::clamp(d.fill, 0.0f, 1.0f);
    if (fill <= 0) continue;
    // Pressed buttons also sink a little, so the press reads at a glance.
    float inset = d.pressed ? std::min(d.width, d.height) * 0.04f : 0;
    // The fill cuts the sprite instead of squeezing it: width 200 at fill 0.25 draws 50 pixels
    // showing the left quarter. v runs from 1 at the bottom to 0 at the top.
    UiQuad(d.x + inset, d.y + inset, d.x + inset + (d.width - 2 * inset) * fill,
           d.y + d.height - inset, 0, 1, fill, 0, c);
  }
  FlushUi(current, 0);
  glDisable(GL_BLEND);
}

}  // namespace seam::gfx
