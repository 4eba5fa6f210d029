/*
 * Plays the game without a window, one fixed frame per Step, and turns what happens into a report
 * for each level. The constructor boots the world, loads the first scene and calls Track once, so
 * a level can be open before the first Step. Track runs after the world has stepped and decides
 * where levels begin and end: a change of GameManager instance closes the current report and opens
 * the next.
 */
#include "app/GameSession.h"

#include <stdexcept>

#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "movement/Player.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/boot/Boot.h"

namespace seam {

namespace {
constexpr const char* kLevelKey = "ActiveLevelDataxaa";
constexpr const char* kCoinKey = "Coin";
constexpr const char* kStarKey = "startCounter";
}  // namespace

GameSession::GameSession(const std::filesystem::path& content, std::shared_ptr<KeyValueStore> store,
                         uint64_t seed, std::shared_ptr<InputSource> input, float frameSeconds)
    : store_(std::make_shared<TrackingStore>(std::move(store))),
      world_(seed),
      frameSeconds_(frameSeconds) {
  BootOptions options;
  options.content = content;
  options.store = store_;
  options.input = std::move(input);
  options.addSystems = [content](World& w) { InstallAdNetwork(w, content); };
  Boot(world_, options);
  if (world_.SceneCount() == 0) throw std::runtime_error("the project lists no scenes");
  world_.LoadSceneNow(0);
  Track();
  faults_ = quiet_.Faults();  // dropped at the first step unless kept
  quiet_.Clear();
}

GameSession::~GameSession() = default;

void GameSession::Step() {
  // The opening's faults survive only until here, so KeepLogFaults has to be called before the
  // first Step to get them.
  if (!keepFaults_) faults_.clear();
  world_.Step(frameSeconds_);
  ++frames_;
  ++current_.frames;
  current_.seconds += frameSeconds_;
  if (keepFaults_) faults_.insert(faults_.end(), quiet_.Faults().begin(), quiet_.Faults().end());
  quiet_.Clear();
  Track();
}

void GameSession::SamplePieces() {
  auto* runner = static_cast<Player*>(runner_.Get());
  if (runner && runner->dress && runner->Owner().ActiveInTree()) {
    current_.pieces = static_cast<int>(runner->dress->getActiveDresses().size());
  }
}

void GameSession::Track() {
  GameManager* game = GameManager::Instance(world_);
  if (game != game_.Get()) {
    // The number is 0 while no level is open, since EndLevel resets the report, so a level is not
    // filed twice when no GameManager follows.
    if (current_.number > 0) EndLevel();
    if (game) {
      game_ = Ref<Component>(game);
      BeginLevel();
    }
  }
  auto* runner = static_cast<Player*>(runner_.Get());
  if (!runner) {
    runner_ = Ref<Component>(Player::Instance(world_));
    runner = Player::Instance(world_);
  }
  if (runner) {
    // A knock-back is the runner moving backwards along the track.
    const float z = runner->Owner().GetTransform().Position().z;
    const bool back = z < lastZ_ - 1e-4f;
    // Only the frame where the backward movement starts counts: z going 5.0, 4.9, 4.8, 5.0 is one
    // bump.
    if (back && !goingBack_) ++current_.bumps;
    goingBack_ = back;
    lastZ_ = z;
  }
  if (runner && !stopSeen_) {
    if (runner->isStop) {
      SamplePieces();
      stopSeen_ = true;
    } else if (current_.frames % 30 == 0) {
      // Sampling twice a second at 60 frames a second leaves a last seen count for a level in
      // which the runner never stops.
      SamplePieces();
    }
  }
}

void GameSession::BeginLevel() {
  auto* game = static_cast<GameManager*>(game_.Get());
  current_ = LevelReport{};
  current_.number = static_cast<int>(levelsFinished_) + 1;
  current_.levelIndex = store_->GetInt(kLevelKey);
  coinsAtStart_ = store_->GetInt(kCoinKey);
  starsAtStart_ = store_->GetInt(kStarKey);
  won_ = lost_ = stopSeen_ = goingBack_ = false;
  runner_ = Ref<Component>(Player::Instance(world_));
  lastZ_ = runner_ ? Player::Instance(world_)->Owner().GetTransform().Position().z : 0;
  // The wallet is read at the moment of the win, because EndLevel runs only once this GameManager
  // is no longer the current instance.
  onWin_ = game->gameEvents.endEvents.win.AddListener([this] {
    won_ = true;
    if (UIManager* ui = UIManager::Instance(world_))
      current_.picked = ui->coinController.currentCoint;
  });
  onLose_ = game->gameEvents.endEvents.lose.AddListener([this] { lost_ = true; });
}

void GameSession::EndLevel() {
  current_.result = won_ ? "won" : lost_ ? "lost" : "unfinished";
  // EndLevel and the next BeginLevel read the store in the same Track call, so no change falls
  // between two levels. A total of 120 at the start and 150 now gives 30.
  current_.coins = store_->GetInt(kCoinKey) - coinsAtStart_;
  current_.stars = store_->GetInt(kStarKey) - starsAtStart_;
  finished_.push_back(current_);
  ++levelsFinished_;
  current_ = LevelReport{};
}

uint64_t GameSession::StateHash() const {
  Fnv64 hash;
  store_->HashInto(hash);
  if (UIManager* ui = UIManager::Instance(world_))
    hash.Add(int64_t{ui->coinController.currentCoint});
  hash.Add(int64_t{store_->GetInt(kLevelKey)});
  if (Player* runner = Player::Instance(world_)) {
    const Vec3 p = runner->Owner().GetTransform().Position();
    hash.Add(p.x).Add(p.y).Add(p.z);
    if (SceneObject* body = runner->swerve.moveTransform.Get()) {
      const Vec3 b = body->GetTransform().Position();
      hash.Add(b.x).Add(b.y).Add(b.z);
    }
  }
  hash.Add(static_cast<int64_t>(frames_));
  return hash.Value();
}

}  // namespace seam
