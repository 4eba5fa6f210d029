// The game in a browser page: the shipped content from the packed files, the shared renderer on
// the page's WebGL 2 canvas, the page's touches and mouse as fingers, and the player's progress
// in the page's storage. The page (index.html) sizes the canvas to the screen and pixel ratio (at
// most 2); `?autopilot=1` in the page's address lets the autopilot play.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/Autopilot.h"
#include "app/GameTypes.h"
#include "frontend/FingerInput.h"
#include "frontend/Presenter.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/audio/AudioSource.h"
#include "platform/boot/Boot.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/data/SceneDataError.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/WorldStore.h"
#include "web/WebAudio.h"
#include "web/WebFont.h"
#include "web/WebStore.h"

namespace {

using namespace seam;

// The JavaScript bodies below are not C++: clang-format would break them.
// clang-format off
EM_JS(void, seam_page_notice, (const char* text), {
  if (Module.seamNotice) Module.seamNotice(UTF8ToString(text));
});
EM_JS(void, seam_page_failed, (const char* text), {
  if (Module.seamFailed) Module.seamFailed(UTF8ToString(text));
});
EM_JS(void, seam_page_first_frame, (), {
  if (Module.seamFirstFrame) Module.seamFirstFrame();
});
EM_JS(void, seam_page_vibrate, (int ms), {
  if (Module.seamVibrate) Module.seamVibrate(ms);
});
// The canvas's place on the page in CSS pixels: left, top, width, height.
EM_JS(void, seam_canvas_rect, (double* out), {
  var r = Module.canvas.getBoundingClientRect();
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});
// clang-format on

const char* kCanvas = "#canvas";
// Touches and the mouse are taken on the whole screen (the stage), not only on the canvas.
const char* kStage = "#stage";

struct Game {
  World world;
  // Each touch is a finger of its own, the mouse's held left button is finger 0. Positions are
  // CSS pixels of the canvas, origin at the bottom left: the same finger movement is the same
  // distance on every pixel ratio.
  std::shared_ptr<frontend::FingerInput> input = std::make_shared<frontend::FingerInput>();
  std::unique_ptr<web::WebFont> font;
  std::unique_ptr<frontend::Presenter> presenter;
  std::unique_ptr<Autopilot> pilot;
  frontend::FrameClock clock;
  Vec2 size{540, 960};     // drawn pixels
  Vec2 cssSize{540, 960};  // what input positions and the screen size are measured in
  std::unordered_map<int, Vec2> fingerShift;  // by finger: see FingerPoint
  uint64_t frames = 0;
  double cpuMsTotal = 0;  // world step and drawing, summed over the frames
  bool firstDrawn = false;
  bool stopped = false;
};
Game* game = nullptr;

// A finger that lands beside the canvas is moved onto its nearest edge, and keeps that shift
// until it lifts: it presses what is at the edge, and its movement steers in full.
Vec2 FingerPoint(Game& g, int finger, bool down, double clientX, double clientY) {
  double r[4] = {0, 0, 0, 0};
  seam_canvas_rect(r);
  const Vec2 at{static_cast<float>(clientX - r[0]), static_cast<float>(r[3] - (clientY - r[1]))};
  if (down) {
    const Vec2 inside{std::clamp(at.x, 0.0f, static_cast<float>(r[2])),
                      std::clamp(at.y, 0.0f, static_cast<float>(r[3]))};
    g.fingerShift[finger] = inside - at;
  }
  auto shift = g.fingerShift.find(finger);
  return shift == g.fingerShift.end() ? at : at + shift->second;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  if (!game) return EM_FALSE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const bool down = type == EMSCRIPTEN_EVENT_TOUCHSTART;
    Vec2 at = FingerPoint(*game, t.identifier, down, t.clientX, t.clientY);
    if (down) {
      game->input->FingerDown(t.identifier, at);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      game->input->FingerMove(t.identifier, at);
    } else {
      game->input->FingerUp(t.identifier, at);
      game->fingerShift.erase(t.identifier);
    }
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events on the canvas
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!game || (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0)) return EM_FALSE;
  constexpr int kMouse = frontend::FingerInput::kMouse;
  Vec2 at = FingerPoint(*game, kMouse, type == EMSCRIPTEN_EVENT_MOUSEDOWN, e->clientX, e->clientY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    game->input->FingerDown(kMouse, at);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    game->input->FingerMove(kMouse, at);
  } else {
    game->input->FingerUp(kMouse, at);  // up, or the pointer left the stage
    game->fingerShift.erase(kMouse);
  }
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (game && e->hidden) game->input->LiftAll();
  return EM_FALSE;
}

void Frame() {
  Game& g = *game;
  if (g.stopped) return;
  const double now = emscripten_get_now() / 1000.0;
  const float seconds = g.clock.FrameSecondsAt(now);
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  if (w > 0 && h > 0) g.size = Vec2{static_cast<float>(w), static_cast<float>(h)};
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  if (cssW > 0 && cssH > 0) g.cssSize = Vec2{static_cast<float>(cssW), static_cast<float>(cssH)};
  try {
    g.presenter->Frame(seconds, g.size, g.cssSize);
  } catch (const SceneDataError& e) {
    // A level that fails to load mid-game ends the game with its faults on the page.
    g.stopped = true;
    seam_page_failed(e.what());
    return;
  }
  g.cpuMsTotal += emscripten_get_now() - now * 1000.0;
  ++g.frames;
  if (!g.firstDrawn) {
    g.firstDrawn = true;
    seam_page_first_frame();
  }
}

}  // namespace

// Read by the page's tests and its figures.
extern "C" {
// The runner's place across the track (what a drag moves): the local x of the body under the
// object tagged "Player", 0 when there is none.
EMSCRIPTEN_KEEPALIVE double seam_runner_x() {
  if (!game) return 0;
  for (SceneObject* runner : game->world.FindObjectsWithTag("Player")) {
    if (Transform* body = runner->GetTransform().Find("Body")) return body->LocalPosition().x;
  }
  return 0;
}
// How far the runner is along the track: it goes down for a moment when she is knocked back.
EMSCRIPTEN_KEEPALIVE double seam_runner_z() {
  if (!game) return 0;
  for (SceneObject* runner : game->world.FindObjectsWithTag("Player"))
    return runner->GetTransform().Position().z;
  return 0;
}
EMSCRIPTEN_KEEPALIVE double seam_frames() {
  return game ? static_cast<double>(game->frames) : 0;
}
EMSCRIPTEN_KEEPALIVE double seam_frame_cpu_ms() {
  return game && game->frames ? game->cpuMsTotal / static_cast<double>(game->frames) : 0;
}
EMSCRIPTEN_KEEPALIVE int seam_stored_int(const char* key) {
  return game ? StoreOf(game->world).GetInt(key) : 0;
}
}

int main(int argc, char** argv) {
  TypeRegistry::Global().Include(RegisterGameTypes);
  bool autopilot = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--autopilot") == 0) autopilot = true;

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_TRUE;
  attrs.preserveDrawingBuffer = EM_FALSE;  // screenshots come from the compositor
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    seam_page_failed("This browser has no WebGL 2, which the game needs to draw.");
    return 0;
  }
  emscripten_webgl_make_context_current(context);

  game = new Game;
  Game& g = *game;
  const std::filesystem::path root = "/content";
  try {
    BootOptions options;
    options.content = root;
    options.store = std::make_shared<web::WebStore>(
        [](const std::string& message) { seam_page_notice(message.c_str()); });
    options.input = g.input;
    options.addSystems = [root](World& w) { InstallAdNetwork(w, root); };
    Boot(g.world, options);
    g.font = std::make_unique<web::WebFont>("/fonts/game.ttf");
    if (!g.font->Available()) Log::Write(g.font->Problem());
    std::string problem;
    g.presenter = frontend::Presenter::Open(g.world, root, true, g.font.get(), problem);
    if (!g.presenter) {
      seam_page_failed(("The game could not start drawing: " + problem).c_str());
      return 0;
    }
    if (web::WebAudio::Available())
      g.world.GetSystem<AudioSystem>().SetBackend(std::make_unique<web::WebAudio>(root));
    if (autopilot) {
      auto script = std::make_shared<ScriptedInput>();
      g.world.GetSystem<Input>().SetSource(script);
      g.pilot = std::make_unique<Autopilot>(g.world, script);
      g.presenter->SetBeforeFrame([&g] { g.pilot->BeforeFrame(); });
    }
    Haptics::SetSink([](int ms) { seam_page_vibrate(ms); });
    g.world.LoadSceneNow(0);
  } catch (const SceneDataError& e) {
    seam_page_failed(e.what());
    return 0;
  }

  emscripten_set_touchstart_callback(kStage, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kStage, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kStage, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kStage, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kStage, nullptr, EM_TRUE, OnMouse);
  // The stage fills the page; a drag that leaves it ends when the page loses the pointer.
  emscripten_set_mousemove_callback(kStage, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(kStage, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseleave_callback(kStage, nullptr, EM_TRUE, OnMouse);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
