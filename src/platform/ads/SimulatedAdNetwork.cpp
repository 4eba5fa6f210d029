/*
 * Simulates an ad network inside the game: the outcomes of loads and shows are drawn from a seeded
 * random source and reported at planned times on the network's own clock. Core holds the shared
 * state; the network owns it, while ads and banners refer to it weakly and stop working once it is
 * gone. A load or show draws its outcome when it is asked for and schedules the callbacks with
 * AdDelivery. OnInput moves the clock on and waits until the due events are posted, so the game
 * hears of them later, not inside the call that caused them.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RecentLog.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/Input.h"

namespace seam {

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      break;
  }
  return "rewarded";
}

namespace {

class SimAd;

// Standard banner: 320 x 50 points on a 360 x 640 point phone screen.
constexpr AdScreenRect kBottomBanner{20.0f / 360, 0, 320.0f / 360, 50.0f / 640};
constexpr AdScreenRect kTopBanner{20.0f / 360, 1 - 50.0f / 640, 320.0f / 360, 50.0f / 640};
// On the same 360 x 640 screen this is 40 x 36 points, 12 in from the right edge and 8 down from
// the top.
constexpr AdScreenRect kCloseControl{1 - 52.0f / 360, 1 - 44.0f / 640, 40.0f / 360, 36.0f / 640};

}  // namespace

struct SimulatedAdNetwork::Core : std::enable_shared_from_this<Core> {
  World* world = nullptr;
  AdNetworkSettings settings;
  Random random;
  // Network time in seconds. Only OnInput moves it, so everything planned between two calls of
  // that counts from the same moment.
  double clock = 0;
  bool pauseGame = false;
  RequestConfiguration configuration;
  std::vector<RequestRecord> requests;
  int initialiseCalls = 0;
  // Weak, so that keeping count for LiveAds does not keep an ad alive.
  std::vector<std::weak_ptr<SimAd>> ads;
  std::weak_ptr<SimAd> showing;
  float savedTimeScale = 1;
  // Whether savedTimeScale holds a scale to give back. Kept apart from pauseGame, which the game
  // may change while an ad is in front.
  bool paused = false;
  bool bannerShown = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  bool mouseWasDown = false;
  uint64_t nextAdId = 1;
  // Last, so that it is destroyed first: its thread stops before anything it could post about.
  std::unique_ptr<AdDelivery> delivery;

  void At(double due, std::function<void()> event) { delivery->Schedule(due, std::move(event)); }
  void Load(AdKind kind, std::string unitId, AdRequest request, LoadCallback done);
  void EndShowing();
};

namespace {

class SimAd final : public FullScreenAd, public std::enable_shared_from_this<SimAd> {
 public:
  // Ready leads to Showing and then Shown; a show that fails by a drawn failure goes from Ready
  // straight to Shown. Destroy ends in Destroyed from any of them, and nothing leads out of it.
  enum class State { Ready, Showing, Shown, Destroyed };

  SimAd(std::weak_ptr<SimulatedAdNetwork::Core> core, AdKind kind, uint64_t id)
      : core_(std::move(core)), kind_(kind), id_(id) {}

  AdKind Kind() const override { return kind_; }
  bool CanShowAd() const override { return state_ == State::Ready && !core_.expired(); }
  void Show() override { ShowWith({}); }
  void Show(std::function<void(const AdReward&)> onReward) override {
    ShowWith(std::move(onReward));
  }
  void Destroy() override;

  State state() const { return state_; }
  double openedAt() const { return openedAt_; }
  float length() const { return length_; }
  float closeAfter() const { return closeAfter_; }
  // Cancels the viewer's scheduled events (a press on the close control, a destroy).
  void CancelPlan() { ++*plan_; }
  void ScheduleClose(double at);

 private:
  void ShowWith(std::function<void(const AdReward&)> onReward);
  void FailToShow(const AdError& error);
  // Runs `event` on the main thread at `due`, if the ad's plan is still the same then.
  void AtPlan(double due, void (*event)(SimAd&));
  // The reward report: it keeps its own copy of the reward callback, so that it is delivered
  // also after the ad was destroyed and freed, unless the plan was cancelled.
  void RewardAt(double due);
  static void Opened(SimAd& ad);
  static void Closed(SimAd& ad);

  std::weak_ptr<SimulatedAdNetwork::Core> core_;
  AdKind kind_;
  uint64_t id_;
  State state_ = State::Ready;
  // A counter, not a flag: a planned event carries the number it was made under and runs only if
  // that still matches. When CancelPlan turns 0 into 1, events made under 0 are dropped, while a
  // close planned afterwards carries 1 and runs. It is shared so that a reward event can check it
  // after the ad is freed.
  std::shared_ptr<uint64_t> plan_ = std::make_shared<uint64_t>(0);
  double openedAt_ = 0;
  // Copied from the settings when the show starts, so that SetSettings does not change an ad
  // already in front.
  float length_ = 0;
  float closeAfter_ = 0;
  std::function<void(const AdReward&)> onReward_;
};

class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::weak_ptr<SimulatedAdNetwork::Core> core, std::string unitId,
            BannerPosition position)
      : core_(std::move(core)), unitId_(std::move(unitId)), position_(position) {}

  void LoadAd(AdRequest request) override;
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    // Only a banner that did show clears the flag, so destroying one that never loaded does not
    // hide another.
    if (auto core = core_.lock(); core && shown_) core->bannerShown = false;
  }

 private:
  std::weak_ptr<SimulatedAdNetwork::Core> core_;
  std::string unitId_;
  BannerPosition position_;
  bool destroyed_ = false;
  bool shown_ = false;
};

// One draw over the failure list: the failure whose share of [0, 1) the draw falls in.
const AdFailure* DrawFailure(Random& random, const std::vector<AdFailure>& failures) {
  // With rates 0.2 and 0.3 the edges are 0.2 and 0.5: a draw of 0.1 gives the first failure, 0.4
  // the second, 0.7 none. An empty list uses up a draw too.
  const float u = random.Value();
  float edge = 0;
  for (const AdFailure& f : failures) {
    edge += f.rate;
    if (f.rate > 0 && u < edge) return &f;
  }
  return nullptr;
}

bool Chance(Random& random, float rate) {
  // Drawn before the rate is looked at, so rates of 0 and 1 also take a number from the sequence.
  // A rate of 1 holds whatever the draw.
  const float u = random.Value();
  return rate >= 1 || u < rate;
}

// Settles the whole course of the show at once, as events on the network's clock. The refusals for
// a wrong state come before the first draw, so they leave the random sequence as it was.
void SimAd::ShowWith(std::function<void(const AdReward&)> onReward) {
  auto core = core_.lock();
  if (!core) return;
  if (state_ != State::Ready) {
    FailToShow({AdNetworkSettings::kNotReadyCode, "the ad is not ready to be shown"});
    return;
  }
  if (auto other = core->showing.lock(); other && other->state() == State::Showing) {
    // The ad stays Ready and can be shown once the other one has closed.
    FailToShow({AdNetworkSettings::kAlreadyShowingCode, "another ad is showing"});
    return;
  }
  const AdKindSettings& s = core->settings.For(static_cast<int>(kind_));
  if (const AdFailure* f = DrawFailure(core->random, s.showFailures)) {
    state_ = State::Shown;  // a failed show uses the ad up
    FailToShow({f->code, f->message});
    return;
  }
  state_ = State::Showing;
  onReward_ = std::move(onReward);
  openedAt_ = core->clock;
  length_ = s.adSeconds;
  closeAfter_ = s.closeAfterSeconds;
  core->showing = weak_from_this();
  if (core->pauseGame) {
    // The game stops in this call, before onOpened arrives; EndShowing gives the old scale back.
    core->savedTimeScale = core->world->TimeScale();
    core->world->SetTimeScale(0);
    core->paused = true;
  }
  const double now = core->clock;
  AtPlan(now, &SimAd::Opened);
  // These ads close by themselves at their end, and a reward callback passed to one is never
  // called.
  if (kind_ != AdKind::Rewarded) {
    AtPlan(now + length_, &SimAd::Closed);
    return;
  }
  const double end = now + length_;
  if (Chance(core->random, s.closeBeforeEndRate) && s.closeBeforeEndRate > 0) {
    // The viewer closes it once the close control shows, before the end: no reward.
    const float span = std::max(0.0f, length_ - closeAfter_);
    // With the default 5 and 15 seconds the span is 10: a draw of 0.5 closes the ad 10 seconds in,
    // and the latest close is at 14. The bound below matters when the span is 0: the close then
    // falls a millisecond before the end.
    const double at = now + closeAfter_ + core->random.Range(0.0f, 0.9f) * span;
    AtPlan(std::min(at, end - 1e-3), &SimAd::Closed);
    return;
  }
  // One draw picks the course. With rates 0.1 and 0.2, a draw below 0.1 reports the reward twice,
  // one from 0.1 up to 0.3 reports it after the close, and the rest report it once. Events due at
  // the same time are posted in the order scheduled, so RewardAt has to stand before the close for
  // the reward to arrive first.
  const float u = core->random.Value();
  if (u < s.rewardTwiceRate) {
    RewardAt(end);
    RewardAt(end);
    AtPlan(end, &SimAd::Closed);
  } else if (u < s.rewardTwiceRate + s.rewardAfterCloseRate) {
    AtPlan(end, &SimAd::Closed);
    RewardAt(end + AdNetworkSettings::kLateRewardSeconds);
  } else {
    RewardAt(end);
    AtPlan(end, &SimAd::Closed);
  }
}

void SimAd::AtPlan(double due, void (*event)(SimAd&)) {
  auto core = core_.lock();
  if (!core) return;
  core->At(due, [weak = weak_from_this(), plan = *plan_, event] {
    // The event is dropped if the game has let go of the ad. While it runs, this reference keeps
    // the ad alive even if a handler drops the game's own.
    auto ad = weak.lock();
    if (ad && *ad->plan_ == plan) event(*ad);
  });
}

void SimAd::RewardAt(double due) {
  auto core = core_.lock();
  // A show without a reward callback plans no report.
  if (!core || !onReward_) return;
  core->At(due, [token = plan_, plan = *plan_, reward = onReward_] {
    if (*token == plan) reward(AdReward{"reward", 1});
  });
}

void SimAd::ScheduleClose(double at) {
  AtPlan(at, &SimAd::Closed);
}

// Does not depend on the plan, so CancelPlan does not silence it; a destroyed or freed ad does.
void SimAd::FailToShow(const AdError& error) {
  auto core = core_.lock();
  if (!core) return;
  core->At(core->clock, [weak = weak_from_this(), error] {
    auto ad = weak.lock();
    if (!ad || ad->state_ == State::Destroyed) return;
    if (auto handler = ad->onFailedToShow) handler(error);
  });
}

void SimAd::Opened(SimAd& ad) {
  if (ad.state_ != State::Showing) return;
  if (auto handler = ad.onOpened) handler();
}

void SimAd::Closed(SimAd& ad) {
  if (ad.state_ != State::Showing) return;
  ad.state_ = State::Shown;
  // The state and the game's time are put right before onClosed runs, so the handler can show
  // another ad straight away.
  if (auto core = ad.core_.lock()) core->EndShowing();
  // The handler is called through a copy, so it may replace or clear onClosed while it runs.
  if (auto handler = ad.onClosed) handler();
}

void SimAd::Destroy() {
  if (state_ == State::Destroyed) return;
  // Cancelling drops the planned close and any reward, so the pause has to be lifted here. An ad
  // that has already closed cancels nothing, and its late reward still arrives.
  if (state_ == State::Showing) {
    CancelPlan();
    if (auto core = core_.lock()) core->EndShowing();
  }
  state_ = State::Destroyed;
}

void SimBanner::LoadAd(AdRequest request) {
  auto core = core_.lock();
  if (!core || destroyed_) return;
  AppendRecent(core->requests, {AdKind::Banner, unitId_, std::move(request), core->clock},
               SimulatedAdNetwork::kRequestLimit);
  const AdKindSettings& s = core->settings.banner;
  // The draws come in a fixed order, delay, failure, fill; another order would change what a seed
  // produces. An empty unit id skips the last two.
  const double due = core->clock + core->random.Range(s.loadSecondsMin, s.loadSecondsMax);
  std::optional<AdError> error;
  if (unitId_.empty()) {
    error = AdError{AdNetworkSettings::kInvalidRequestCode, "no ad unit id"};
  } else if (const AdFailure* f = DrawFailure(core->random, s.loadFailures)) {
    error = AdError{f->code, f->message};
  } else if (!Chance(core->random, s.fillRate)) {
    error = AdError{AdNetworkSettings::kNoFillCode, "no fill"};
  }
  core->At(due, [weak = weak_from_this(), error] {
    auto banner = weak.lock();
    if (!banner || banner->destroyed_) return;
    // A failed load leaves the screen alone, so a banner loaded earlier stays up.
    if (error) {
      if (auto handler = banner->onFailedToLoad) handler(*error);
      return;
    }
    if (auto c = banner->core_.lock()) {
      c->bannerShown = true;
      c->bannerPosition = banner->position_;
    }
    // Set before the handler runs, so that a Destroy from within onLoaded hides the banner again.
    banner->shown_ = true;
    if (auto handler = banner->onLoaded) handler();
  });
}

}  // namespace

void SimulatedAdNetwork::Core::EndShowing() {
  showing.reset();
  if (paused) {
    paused = false;
    world->SetTimeScale(savedTimeScale);
  }
}

// Draws the outcome now, but the ad is made only when the load is due, so LiveAds does not count a
// load under way.
void SimulatedAdNetwork::Core::Load(AdKind kind, std::string unitId, AdRequest request,
                                    LoadCallback done) {
  AppendRecent(requests, {kind, unitId, std::move(request), clock}, kRequestLimit);
  const AdKindSettings& s = settings.For(static_cast<int>(kind));
  const double due = clock + random.Range(s.loadSecondsMin, s.loadSecondsMax);
  std::optional<AdError> error;
  if (unitId.empty()) {
    error = AdError{AdNetworkSettings::kInvalidRequestCode, "no ad unit id"};
  } else if (const AdFailure* f = DrawFailure(random, s.loadFailures)) {
    error = AdError{f->code, f->message};
  } else if (!Chance(random, s.fillRate)) {
    error = AdError{AdNetworkSettings::kNoFillCode, "no fill"};
  }
  const uint64_t id = nextAdId++;
  At(due, [weak = weak_from_this(), kind, id, error, done = std::move(done)] {
    auto core = weak.lock();
    if (!core || !done) return;
    if (error) {
      done(nullptr, error);
      return;
    }
    auto ad = std::make_shared<SimAd>(weak, kind, id);
    // An ad's memory stays while a weak reference to it does: forget the ones that are gone.
    std::erase_if(core->ads, [](const std::weak_ptr<SimAd>& a) { return a.expired(); });
    // The network keeps no owning reference: the ad lives on only if the callback keeps the one it
    // is given.
    core->ads.push_back(ad);
    done(ad, std::nullopt);
  });
}

SimulatedAdNetwork::SimulatedAdNetwork(World& world)
    : SimulatedAdNetwork(world, AdNetworkSettings()) {}

SimulatedAdNetwork::SimulatedAdNetwork(World& world, AdNetworkSettings settings)
    : SimulatedAdNetwork(world, std::move(settings),
                         [&world](AdDelivery::Event e) { world.Post(std::move(e)); }) {}

SimulatedAdNetwork::SimulatedAdNetwork(World& world, AdNetworkSettings settings,
                                       AdDelivery::Post post)
    : core_(std::make_shared<Core>()) {
  core_->world = &world;
  // The seed is read before the settings are moved away on the next line.
  core_->random.Seed(settings.seed);
  core_->settings = std::move(settings);
  // Starts the delivery thread, which will call `post` from there.
  core_->delivery = std::make_unique<AdDelivery>(std::move(post));
  // The network lives as long as the world (systems are never removed), so the input keeps
  // this layer for good.
  world.GetSystem<Input>().SetFrontLayer(this);
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

SimulatedAdNetwork& SimulatedAdNetwork::Install(World& world, AdNetworkSettings settings) {
  if (world.FindSystem<AdsSdk>()) {
    throw std::logic_error("the world already has an ads SDK; install the network before use");
  }
  auto owned = std::make_unique<SimulatedAdNetwork>(world, std::move(settings));
  // Taken before ownership passes to the world; the object itself does not move.
  SimulatedAdNetwork& network = *owned;
  world.AddSystem(std::move(owned));
  return network;
}

AdsSdk& AdsSdk::Of(World& world) {
  if (AdsSdk* sdk = world.FindSystem<AdsSdk>()) return *sdk;
  // A booted world was meant to have its network from the start (InstallAdNetwork); ads still
  // work, on the built-in settings.
  if (world.SystemsSealed()) {
    Log::Write(
        "ads: the world was started without an ad network; the simulated network runs "
        "on its built-in settings");
  }
  return SimulatedAdNetwork::Install(world, AdNetworkSettings());
}

void SimulatedAdNetwork::Initialise(std::function<void()> onComplete) {
  ++core_->initialiseCalls;
  // Each call plans its own completion, so a repeated Initialise gets its callback too.
  core_->At(core_->clock + core_->settings.initialiseSeconds,
            [weak = std::weak_ptr<Core>(core_), onComplete = std::move(onComplete)] {
              if (weak.lock() && onComplete) onComplete();
            });
}

void SimulatedAdNetwork::SetPauseGameWhileFullScreen(bool pause) {
  // Read when a show starts: an ad already in front keeps the pause, or the lack of one, that it
  // began with.
  core_->pauseGame = pause;
}

void SimulatedAdNetwork::SetRequestConfiguration(RequestConfiguration configuration) {
  core_->configuration = std::move(configuration);
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBanner(std::string unitId, BannerSize,
                                                             BannerPosition position) {
  return std::make_shared<SimBanner>(core_, std::move(unitId), position);
}

void SimulatedAdNetwork::LoadInterstitial(std::string unitId, AdRequest request,
                                          LoadCallback done) {
  core_->Load(AdKind::Interstitial, std::move(unitId), std::move(request), std::move(done));
}

void SimulatedAdNetwork::LoadRewarded(std::string unitId, AdRequest request, LoadCallback done) {
  core_->Load(AdKind::Rewarded, std::move(unitId), std::move(request), std::move(done));
}

AdScreenState SimulatedAdNetwork::Screen() const {
  AdScreenState s;
  s.bannerShown = core_->bannerShown;
  s.bannerPosition = core_->bannerPosition;
  // As a phone's ad SDK places them: the banner and the close control keep inside the screen's
  // safe area, clear of a notch and of the home bar.
  const Input& input = core_->world->GetSystem<Input>();
  const float height = input.ScreenSize().y;
  // Without a screen height there are no insets, which avoids a division by zero. With a top inset
  // of 64 on a height of 640, the top banner and the close control move down by 0.1.
  const float notch = height > 0 ? input.SafeArea().top / height : 0;
  const float homeBar = height > 0 ? input.SafeArea().bottom / height : 0;
  s.bannerRect = core_->bannerPosition == BannerPosition::Top ? kTopBanner : kBottomBanner;
  s.bannerRect.y += core_->bannerPosition == BannerPosition::Top ? -notch : homeBar;
  auto ad = core_->showing.lock();
  if (!ad || ad->state() != SimAd::State::Showing) return s;
  const double shown = core_->clock - ad->openedAt();
  s.fullScreen = true;
  s.fullScreenKind = ad->Kind();
  s.secondsLeft = static_cast<float>(std::max(0.0, ad->length() - shown));
  s.closeAllowed = shown >= ad->closeAfter();
  s.closeRect = kCloseControl;
  s.closeRect.y -= notch;
  return s;
}

bool SimulatedAdNetwork::PressClose() {
  auto ad = core_->showing.lock();
  if (!ad || ad->state() != SimAd::State::Showing) return false;
  const double shown = core_->clock - ad->openedAt();
  if (shown < ad->closeAfter()) return false;
  // At its end the ad is closing by itself, with whatever it reports.
  if (shown >= ad->length()) return true;
  // The cancel has to come first, or it would drop the new close as well. It also drops the
  // planned reward. The close runs with the next AdvanceTo, and until then the ad still counts as
  // showing.
  ad->CancelPlan();
  ad->ScheduleClose(core_->clock);
  return true;
}

void SimulatedAdNetwork::OnInput(World& world) {
  // Unscaled, because a pause sets the game's time scale to 0 and an ad timed by scaled time would
  // never end.
  core_->clock += world.UnscaledFrameTime();
  core_->delivery->AdvanceTo(core_->clock);
}

bool SimulatedAdNetwork::TakeInput(const InputState& state, Vec2 screenSize) {
  const bool mouseDown = (state.mouseButtons & 1u) != 0;
  const bool mousePressed = mouseDown && !core_->mouseWasDown;
  // Kept up to date also when no ad is in front, so that a button already held when an ad opens is
  // not taken for a press on it.
  core_->mouseWasDown = mouseDown;
  const AdScreenState screen = Screen();
  if (!screen.fullScreen) return false;
  auto inClose = [&](Vec2 p) {
    return screen.closeRect.Contains(p.x / screenSize.x, p.y / screenSize.y);
  };
  bool pressed = mousePressed && inClose(state.mousePosition);
  for (const Touch& t : state.touches) {
    pressed = pressed || (t.phase == TouchPhase::Began && inClose(t.position));
  }
  if (pressed && screen.closeAllowed) PressClose();
  // Also for presses outside the control, and for the press that closes the ad, so none of them
  // reaches the game underneath.
  return true;
}

void SimulatedAdNetwork::SetSettings(AdNetworkSettings settings) {
  // The random sequence is not seeded again, and loads already planned keep their outcome; the new
  // values count from the next load or show.
  core_->settings = std::move(settings);
}

const AdNetworkSettings& SimulatedAdNetwork::Settings() const {
  return core_->settings;
}

double SimulatedAdNetwork::Clock() const {
  return core_->clock;
}

const std::vector<SimulatedAdNetwork::RequestRecord>& SimulatedAdNetwork::Requests() const {
  return core_->requests;
}

int SimulatedAdNetwork::InitialiseCalls() const {
  return core_->initialiseCalls;
}

bool SimulatedAdNetwork::PausesGame() const {
  return core_->pauseGame;
}

const RequestConfiguration& SimulatedAdNetwork::Configuration() const {
  return core_->configuration;
}

int SimulatedAdNetwork::LiveAds() const {
  int live = 0;
  for (const auto& weak : core_->ads) {
    // Ads that were shown and have closed still count while someone holds them.
    if (auto ad = weak.lock(); ad && ad->state() != SimAd::State::Destroyed) ++live;
  }
  return live;
}

size_t SimulatedAdNetwork::PendingEvents() const {
  // Includes cancelled events, which stay scheduled until their time and then do nothing.
  return core_->delivery->Pending();
}

// A file that cannot be opened leaves the defaults without a message. A faulty one is logged, and
// since Parse throws before the assignment, `settings` still holds the defaults.
SimulatedAdNetwork& InstallAdNetwork(World& world, const std::filesystem::path& contentRoot) {
  const std::filesystem::path file =
      (contentRoot.empty() ? DiskContentFiles::DefaultRoot() : contentRoot) / "ads.json";
  AdNetworkSettings settings;
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    try {
      settings = AdNetworkSettings::Parse(text.str(), file.string());
    } catch (const AdSettingsError& e) {
      Log::Write(std::string(e.what()) + "; the ad network uses its built-in settings");
    }
  }
  return SimulatedAdNetwork::Install(world, std::move(settings));
}

}  // namespace seam
