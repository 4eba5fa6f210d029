/*
 * Opens an SDL window with an OpenGL context, turns SDL events into finger and mouse input,
 * rasterizes glyphs from a font file and writes PNG images. Open leaves its context current, which
 * the GL calls made later rely on. Pump drains the event queue and feeds positions, flipped to a
 * bottom-left origin, into the shared WindowInput; its Poll then copies the mouse state into an
 * InputState. FontFile picks its file once, when constructed, and opens it anew for each pixel
 * size asked for.
 */
#include "frontend/Window.h"

#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"

namespace seam::frontend {

// ---- input ----

void WindowInput::MouseButton(int button, bool down) {
  // The mask has room for 32 buttons, and shifting by a negative count or by 32 and more is
  // undefined.
  if (button < 0 || button >= 32) return;
  if (down)
    buttons_ |= 1u << button;
  else
    buttons_ &= ~(1u << button);
}

void WindowInput::Poll(float frameSeconds, InputState& state) {
  FingerInput::Poll(frameSeconds, state);
  state.mousePosition = mouse_;
  // The left button is reported as finger 0, not as a mouse button, so one click never
  // presses the interface twice (once as a finger, once as the mouse).
  state.mouseButtons = buttons_ & ~1u;
}

// ---- font ----

struct FontFile::Font {
  TTF_Font* font = nullptr;
};

// The order is the preference: the environment's choice first, then bold before regular in each
// folder. The list is never empty, so the constructor may call front() on it.
std::vector<std::string> FontFile::Candidates() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("SEAMLINE_FONT"); env && *env) out.emplace_back(env);
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                          "/usr/local/share/fonts/dejavu", "/usr/share/fonts/TTF"}) {
    out.push_back(std::string(dir) + "/DejaVuSans-Bold.ttf");
    out.push_back(std::string(dir) + "/DejaVuSans.ttf");
  }
  return out;
}

FontFile::FontFile() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    problem_ = std::string("the font library did not start: ") + TTF_GetError();
    Log::Write(problem_);
    return;
  }
  std::vector<std::string> looked = Candidates();
  for (const std::string& c : looked) {
    // With an error code, a path that cannot be examined counts as not found instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) {
      path_ = c;
      break;
    }
  }
  // A font asked for by name that is not there is said once; the usual font stands in.
  if (const char* asked = std::getenv("SEAMLINE_FONT"); asked && *asked && path_ != asked) {
    Log::Write("SEAMLINE_FONT names " + EscapeText(asked, 200) + ", which is not a file" +
               (path_.empty() ? std::string() : "; texts use " + path_ + " instead"));
  }
  if (path_.empty()) {
    problem_ = "no DejaVu font found (looked for " + looked.front() + " and " +
               std::to_string(looked.size() - 1) +
               " other places; install fonts-dejavu-core or set SEAMLINE_FONT): texts are drawn "
               "as bars";
    Log::Write(problem_);
    return;
  }
  // A file that is there but does not open is as good as missing.
  if (!At(32)) {
    problem_ = "the font " + path_ + " could not be read (" + TTF_GetError() +
               "): texts are drawn as bars";
    Log::Write(problem_);
    // An empty path makes Available() false, so Glyph and LineMetrics stop asking for sizes. The
    // failed entry for size 32 stays in the map until the destructor deletes it.
    path_.clear();
  }
}

FontFile::~FontFile() {
  // Fonts have to be closed while the library is still running, so this loop comes before
  // TTF_Quit.
  for (auto& [size, f] : fonts_) {
    if (f->font) TTF_CloseFont(f->font);
    delete f;
  }
  if (TTF_WasInit()) TTF_Quit();
}

// Returns the font at this size, opening it on first use. A failed open is kept too, as an entry
// with a null font, so the file is not tried again for that size. The map owns the entries;
// callers must not delete them.
FontFile::Font* FontFile::At(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second->font ? it->second : nullptr;
  auto* f = new Font;
  f->font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (f->font) TTF_SetFontHinting(f->font, TTF_HINTING_LIGHT);
  fonts_[pixelSize] = f;
  return f->font ? f : nullptr;
}

// SDL_ttf reports the descent as a negative number below the baseline, so it is negated to a
// positive distance. Without a font, the whole pixel size counts as ascent.
void FontFile::LineMetrics(int pixelSize, int& ascent, int& descent) {
  Font* f = Available() ? At(pixelSize) : nullptr;
  ascent = f ? TTF_FontAscent(f->font) : pixelSize;
  descent = f ? -TTF_FontDescent(f->font) : 0;
}

// False means no font or no metrics. True may still come without an image: a space, an empty box
// or a failed rendering sets only the advance, so the text keeps its spacing.
bool FontFile::Glyph(uint32_t codepoint, int pixelSize, gfx::GlyphImage& out) {
  Font* f = Available() ? At(pixelSize) : nullptr;
  if (!f) return false;
  // The replacement happens before the metrics are read, so the advance and the image both belong
  // to the question mark.
  if (!TTF_GlyphIsProvided32(f->font, codepoint)) codepoint = '?';
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f->font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0)
    return false;
  out.advance = advance;
  if (codepoint == ' ' || maxx <= minx || maxy <= miny) return true;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f->font, codepoint, white);
  if (!s) return true;
  // RGBA32 fixes the byte order in memory on every platform, so alpha is the fourth byte of each
  // pixel, as the copy below expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return true;
  // The rendered surface spans the font's full line height with the glyph at its pen
  // position; crop to its metrics box.
  int ascent = TTF_FontAscent(f->font);
  // Metrics count up from the baseline while surface rows count down from the top. With ascent 30,
  // maxy 24 and miny -6, the crop starts at row 6 and is 30 rows high; the surface's own size
  // limits it further.
  int x0 = std::max(0, minx), y0 = std::max(0, ascent - maxy);
  int w = std::min(rgba->w - x0, maxx - std::max(0, minx));
  int h = std::min(rgba->h - y0, maxy - miny);
  if (w > 0 && h > 0) {
    out.width = w;
    out.height = h;
    out.left = minx;
    out.top = maxy;
    out.alpha.resize(static_cast<size_t>(w * h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
      // Rows are stepped by pitch, since a surface may pad them beyond width times 4.
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + (y0 + y) * rgba->pitch;
      for (int x = 0; x < w; ++x) out.alpha[static_cast<size_t>(y * w + x)] = row[(x0 + x) * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return true;
}

// ---- window ----

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  // These two hints keep SDL from making mouse events out of touches and touches out of the mouse;
  // otherwise one press would arrive twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("the window system did not start: ") + SDL_GetError() +
            " (is a display available? under no display, run with xvfb-run -a)";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window);
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!w->window_) {
    error = std::string("the window could not be made: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    // A platform with OpenGL ES only (a phone, a browser) gets the ES 3.0 context instead.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    w->context_ = SDL_GL_CreateContext(w->window_);
    w->es_ = w->context_ != nullptr;
  }
  if (!w->context_) {
    error =
        std::string("no OpenGL 3.3 core or OpenGL ES 3.0 context could be made: ") + SDL_GetError();
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Interval -1 asks for adaptive vsync, where a late frame is shown at once instead of waiting
  // for the next refresh. Drivers without it refuse, and plain vsync is used.
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

Window::~Window() {
  // The context goes before the window it was made for, and both before the video subsystem shuts
  // down.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Needs the context to be current; glGetString can return null on an error, which shows as a
// question mark.
std::string Window::GlDescription() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

Vec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // At least one pixel each way, so callers can divide by the size or allocate from it.
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

// Takes screen points, not pixels; DrawableSize tells what the window really got.
void Window::SetSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

void Window::Rebind() {
  glFinish();
  // SDL skips a request for the window and context that are already current, so the context is
  // released first to make the second call take effect. glFinish completes pending drawing before
  // that.
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_MakeCurrent(window_, context_);
}

double Window::Now() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Scales from screen points to pixels and flips y. In a 540 by 960 window with a 1080 by 1920
// drawable, (100, 200) becomes (200, 1520).
Vec2 Window::ToDrawable(float windowX, float windowY) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  Vec2 d = DrawableSize();
  float sx = d.x / static_cast<float>(std::max(ww, 1)),
        sy = d.y / static_cast<float>(std::max(wh, 1));
  return {windowX * sx, d.y - windowY * sy};
}

bool Window::Pump() {
  SDL_Event e;
  // Used to scale touches, and read again after each window event so that touches later in the
  // same batch use the new size.
  Vec2 size = DrawableSize();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        size = DrawableSize();
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
        break;
      case SDL_MOUSEMOTION:
        // Skips mouse events that SDL made from a touch; the finger events below report that touch
        // already.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input_->MouseAt(ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        // Moving with the left button held is also a finger drag; without the button only the
        // pointer moves.
        if (e.motion.state & SDL_BUTTON_LMASK) {
          input_->FingerMove(FingerInput::kMouse, ToDrawable(static_cast<float>(e.motion.x),
                                                             static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        Vec2 p = ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        input_->MouseAt(p);
        // SDL numbers buttons from 1, the mask from 0: left becomes bit 0, which Poll hides, and
        // right (3) becomes bit 2.
        input_->MouseButton(e.button.button - 1, down);
        if (e.button.button == SDL_BUTTON_LEFT) {
          if (down)
            input_->FingerDown(FingerInput::kMouse, p);
          else
            input_->FingerUp(FingerInput::kMouse, p);
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Touch positions are fractions of the window measured from the top left: y 0.25 on a
        // drawable 960 high gives 720 from the bottom.
        Vec2 p{e.tfinger.x * size.x, size.y - e.tfinger.y * size.y};
        // Keys of real fingers stay clear of FingerInput::kMouse (-1).
        int64_t key = (static_cast<int64_t>(e.tfinger.touchId) << 16) ^
                      (static_cast<int64_t>(e.tfinger.fingerId) & 0xFFFF) ^ (int64_t{1} << 40);
        if (e.type == SDL_FINGERDOWN) input_->FingerDown(key, p);
        if (e.type == SDL_FINGERMOTION) input_->FingerMove(key, p);
        if (e.type == SDL_FINGERUP) input_->FingerUp(key, p);
        break;
      }
      default:
        break;
    }
  }
  // Nothing sets quit_ back, so once it is set each later call returns false as well.
  return !quit_;
}

// Call this before Swap, with the context current: the back buffer's contents are undefined after
// a swap.
std::vector<uint8_t> Window::ReadPixels(int& width, int& height) const {
  Vec2 d = DrawableSize();
  width = static_cast<int>(d.x);
  height = static_cast<int>(d.y);
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom up; images run top down.
  std::vector<uint8_t> flipped(pixels.size());
  size_t row = static_cast<size_t>(width * 4);
  // With a height of 3, output row 0 comes from GL row 2, and row 2 from row 0.
  for (int y = 0; y < height; ++y) {
    std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row,
                &flipped[static_cast<size_t>(y) * row]);
  }
  // Alpha left behind by blending would make parts of a saved image see-through, so each pixel is
  // made opaque.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return flipped;
}

bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // A 2 by 2 image needs 16 bytes; a longer buffer is accepted and the rest ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width * height * 4)) {
    error = "no pixels to write";
    return false;
  }
  // The last argument is the row stride in bytes, so rows must be packed without padding, as
  // ReadPixels returns them.
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace seam::frontend
