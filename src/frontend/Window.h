#pragma once
// The SDL window layer: a resizable, high-DPI aware window with an OpenGL 3.3 core context
// (vsync on), its events turned into the engine's Input, and the DejaVu font for texts. Every
// SDL call of the front end lives here and in SdlAudio, so another platform layer (a browser
// build) can replace these two files and keep the renderer.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FingerInput.h"
#include "frontend/GlRenderer.h"
#include "platform/input/Input.h"

namespace seam::frontend {

struct WindowOptions {
  int width = 540, height = 960;  // in screen points; the drawable may have more pixels
  std::string title = "Seamline";
  bool vsync = true;
  bool visible = true;
};

// The window's fingers (a left-button mouse drag is finger 0, real touches are fingers 1 and
// up) and its mouse. Positions are drawable pixels with the origin at the bottom left.
class WindowInput : public FingerInput {
 public:
  void Poll(float frameSeconds, InputState& state) override;

  // Fed by the window's event pump.
  void MouseAt(Vec2 position) { mouse_ = position; }
  void MouseButton(int button, bool down);

 private:
  Vec2 mouse_;
  unsigned buttons_ = 0;
};

// DejaVu Sans through SDL2_ttf, found at run time.
class FontFile : public gfx::GlyphSource {
 public:
  FontFile();
  ~FontFile() override;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  bool Available() const override { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  // Why no font is available (empty when one is).
  const std::string& Problem() const { return problem_; }
  bool Glyph(uint32_t codepoint, int pixelSize, gfx::GlyphImage& out) override;
  void LineMetrics(int pixelSize, int& ascent, int& descent) override;

  // Where the font is looked for: $SEAMLINE_FONT, then the usual font folders.
  static std::vector<std::string> Candidates();

 private:
  struct Font;
  Font* At(int pixelSize);
  std::string path_;
  std::string problem_;
  std::map<int, Font*> fonts_;
};

class Window {
 public:
  // A window and its GL context; null, with the reason in `error`, when either fails.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles the waiting events. False once the window was closed or Esc was pressed.
  bool Pump();
  bool QuitRequested() const { return quit_; }
  // Drawable size in pixels (more than the window size on high-DPI screens).
  Vec2 DrawableSize() const;
  void SetSize(int width, int height);
  void Swap();
  // Makes the context current again, so the driver takes the window's new size at once.
  void Rebind();
  bool IsEs() const { return es_; }
  std::string GlDescription() const;

  std::shared_ptr<WindowInput> Input() const { return input_; }

  // Reads the back buffer's pixels, top row first, RGBA.
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;

  // Seconds since the window opened, from SDL's high-resolution counter.
  double Now() const;

 private:
  Window() = default;
  Vec2 ToDrawable(float windowX, float windowY) const;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::shared_ptr<WindowInput> input_ = std::make_shared<WindowInput>();
  bool quit_ = false;
  bool es_ = false;
};

// Writes RGBA pixels (top row first) as a PNG file; false with the reason on failure.
bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace seam::frontend
