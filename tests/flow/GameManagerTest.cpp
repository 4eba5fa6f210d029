/*
 * Runs a game manager and an interface manager in scenes made by code and compares the order of
 * their events with an expected journal of strings. Build installs the scene builders, Load builds
 * a scene and attaches the listeners, and world steps then carry out first runs and delayed calls.
 * The builder rewrites the game, ui and label pointers at each load, so they refer to the current
 * scene, while listeners stay with the managers they were added to and must be added again after a
 * reload. The coin total lives in the world's store and outlasts a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/CodeScenes.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/core/Haptics.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

using Journal = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;

// One scene with a game manager and an interface manager; every event of both sides writes a
// journal line, and the interface side's defaultEnd also notes the banked total at that moment.
class GameManagerTest : public ::testing::Test {
 protected:
  // Only installs builders; no object exists until a load. The same builder is used for each
  // index, so the scenes differ by number alone. Clearing ui in the variant without an interface
  // keeps Load from listening to a manager of an earlier scene.
  void Build(bool withUi = true, int scenes = 1) {
    std::vector<CodeScenes::Builder> builders(scenes, [this, withUi](World& w) {
      game = &w.CreateObject("game").AddComponent<GameManager>();
      if (withUi) {
        ui = &w.CreateObject("ui").AddComponent<UIManager>();
        SceneObject& labels = w.CreateObject("labels");
        current = &w.CreateObject("current", &labels.GetTransform()).AddComponent<TextLabel>();
        total = &w.CreateObject("total", &labels.GetTransform()).AddComponent<TextLabel>();
        ui->coinController.currentCoinTexts = {Ref<TextLabel>(*current)};
        ui->coinController.totalCoinTexts = {Ref<TextLabel>(*total)};
      } else {
        ui = nullptr;
      }
    });
    CodeScenes::Install(world, std::move(builders));
  }
  // Attaches the listeners between building the scene and its first step. The load events are
  // raised by the first runs in that step, so listening any later would miss them.
  void Load(int index = 0) {
    connections.clear();
    world.LoadSceneNow(index);
    Listen(game->gameEvents, "g");
    if (ui) {
      Listen(ui->events.game, "ui");
      // Added after the listener that notes "ui.defaultEnd", so the banked line follows it in the
      // journal. It reads the store inside the event, which shows whether the coins had been
      // banked by then.
      connections.push_back(ui->events.game.endEvents.defaultEnd.AddListener([this] {
        journal.push_back("banked " + std::to_string(StoreOf(world).GetInt("Coin")));
      }));
    }
  }
  // Each listener copies side and keeps only a pointer to what, which is sound because the callers
  // pass string literals that live as long as the program.
  void Listen(GameEvents& events, const std::string& side) {
    auto note = [this, side](const char* what) {
      return [this, side, what] { journal.push_back(side + "." + what); };
    };
    connections.push_back(events.onLoadScene.AddListener(note("load")));
    connections.push_back(events.onStartGame.AddListener(note("start")));
    connections.push_back(events.endEvents.defaultEnd.AddListener(note("defaultEnd")));
    connections.push_back(events.endEvents.win.AddListener(note("win")));
    connections.push_back(events.endEvents.lose.AddListener(note("lose")));
  }
  // Steps until the game time passes `seconds` more.
  void Advance(double seconds) {
    // Time passes in whole frames, so the wait can overshoot by up to 1/60 s, about 0.017 s. Tests
    // that bracket a deadline leave 0.05 s on either side of it for that reason.
    const double until = world.GameTime() + seconds;
    while (world.GameTime() < until - 1e-9) world.Step(kFrame);
  }

  World world;
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  TextLabel* current = nullptr;
  TextLabel* total = nullptr;
  std::vector<Connection> connections;
  Journal journal;
};

TEST_F(GameManagerTest, FirstRunRaisesLoadSceneOnBothSidesAndStartsTheWallet) {
  Build(true, 3);
  StoreOf(world).SetInt("Coin", 25);
  world.LoadSceneNow(0);
  // Unlike LoadSceneNow, this only queues the load. Scene 0 is replaced before it has had a step,
  // so the labels checked below were written by the first runs of scene 2.
  world.LoadScene(2);
  world.Step(kFrame);  // the queued load runs, then the new scene's first runs
  // Added after the first runs, and to the game side only, so the journal holds just the one event
  // raised explicitly below.
  Listen(game->gameEvents, "g");
  EXPECT_EQ(game->CurrentLevel(), 2);
  EXPECT_EQ(current->Text(), "0");
  EXPECT_EQ(total->Text(), "25");
  game->InvokeLoadScene();
  EXPECT_EQ(journal, (Journal{"g.load"}));
}

TEST_F(GameManagerTest, LoadSceneRaisesTheGameSideThenTheInterfaceSide) {
  Build();
  Load();
  // Nobody calls InvokeLoadScene here; the first runs raise both events by themselves in this
  // step.
  world.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"g.load", "ui.load"}));
}

TEST_F(GameManagerTest, StartGameIsRaisedOncePerScene) {
  Build();
  Load();
  world.Step(kFrame);
  journal.clear();
  EXPECT_FALSE(game->IsStartPlay());
  // The game manager remembers that play has started and swallows the second call for both sides,
  // so one pair of events is expected from two calls.
  game->InvokeStartGame();
  game->InvokeStartGame();
  EXPECT_TRUE(game->IsStartPlay());
  EXPECT_EQ(journal, (Journal{"g.start", "ui.start"}));
  journal.clear();
  ui->InvokeStartGame();  // the interface side has no guard of its own
  EXPECT_EQ(journal, (Journal{"ui.start"}));

  // The started flag belongs to the manager, not to the world. The builder has pointed game at the
  // new manager by the time it is read again.
  world.LoadScene(0);
  world.Step(kFrame);
  EXPECT_FALSE(game->IsStartPlay());  // a fresh manager in the reloaded scene
}

TEST_F(GameManagerTest, WinRaisesBothSidesInOneCallAndBanksBetweenThem) {
  Build();
  Load();
  world.Step(kFrame);
  journal.clear();
  // Adding coins changes only the current round's label. The stored total moves when the win
  // reaches the interface side, before ui.defaultEnd is raised, which is why that listener already
  // reads 40.
  ui->AddCoin(40);
  EXPECT_EQ(current->Text(), "40");
  game->InvokeWin();
  EXPECT_EQ(journal, (Journal{"g.defaultEnd", "g.win", "ui.defaultEnd", "banked 40", "ui.win"}));
  EXPECT_EQ(total->Text(), "0");  // the win path banks without refreshing labels
  journal.clear();
  // Banking empties the round's coins, so the second win adds 0 and the total stays at 40 instead
  // of growing to 80.
  game->InvokeWin();  // no guard: the full sequence again, with nothing left to bank
  EXPECT_EQ(journal, (Journal{"g.defaultEnd", "g.win", "ui.defaultEnd", "banked 40", "ui.win"}));
}

TEST_F(GameManagerTest, LoseRaisesTheInterfaceSideOneSecondLater) {
  Build();
  Load();
  world.Step(kFrame);
  journal.clear();
  ui->AddCoin(7);
  game->InvokeLose();
  EXPECT_EQ(journal, (Journal{"g.defaultEnd", "g.lose"}));
  // The two waits bracket the one-second delay at 0.95 s and 1.05 s. Banking belongs to the
  // delayed part, so until then the store still reads 0 and the 7 coins exist only in the round.
  Advance(0.95);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(StoreOf(world).GetInt("Coin"), 0);
  Advance(0.1);
  EXPECT_EQ(journal, (Journal{"g.defaultEnd", "g.lose", "ui.defaultEnd", "banked 7", "ui.lose"}));
}

TEST_F(GameManagerTest, TimedFormsRunTheFullSequenceAfterTheDelay) {
  struct Case {
    const char* what;
    // InvokeWin and InvokeLose each have a form without arguments and a timed one; the type of
    // this member pointer selects the one taking a float.
    void (GameManager::*call)(float);
    float delay;
    Journal atDelay;
    Journal oneSecondLater;
  };
  const Journal win{"g.defaultEnd", "g.win", "ui.defaultEnd", "banked 0", "ui.win"};
  const Journal lose{"g.defaultEnd", "g.lose"};
  // The two delays of a timed loss add up: the game side comes at 0.5 s and the interface side at
  // 1.5 s, so it is absent at the 0.55 s check and present at 1.55 s. A timed win raises both
  // sides together, so its extra second adds nothing.
  Journal loseFull = lose;
  loseFull.insert(loseFull.end(), {"ui.defaultEnd", "banked 0", "ui.lose"});
  for (const Case& c : {Case{"win", &GameManager::InvokeWin, 2, win, win},
                        Case{"lose", &GameManager::InvokeLose, 0.5f, lose, loseFull}}) {
    Build();
    Load();
    world.Step(kFrame);
    journal.clear();
    (game->*c.call)(c.delay);
    EXPECT_TRUE(journal.empty()) << c.what;
    Advance(c.delay - 0.05);
    EXPECT_TRUE(journal.empty()) << c.what;
    Advance(0.1);
    EXPECT_EQ(journal, c.atDelay) << c.what;
    Advance(1);
    EXPECT_EQ(journal, c.oneSecondLater) << c.what;
  }
}

TEST_F(GameManagerTest, DelayedEndIsLostWithItsScene) {
  Build();
  Load();
  world.Step(kFrame);
  // The delayed win is held by this scene's manager, and the reload in the next step comes well
  // before its 0.5 s are up. Listening to the new managers for a full second shows that the call
  // is dropped and not passed on to them.
  game->InvokeWin(0.5f);
  world.LoadScene(0);
  world.Step(kFrame);
  connections.clear();  // listen to the new scene's managers
  Listen(game->gameEvents, "g");
  Listen(ui->events.game, "ui");
  journal.clear();
  Advance(1);
  EXPECT_TRUE(journal.empty());
}

TEST_F(GameManagerTest, WithoutAnInterfaceManagerOnlyTheGameSideIsRaisedAndNothingIsBanked) {
  Build(false);
  Load();
  world.Step(kFrame);
  game->InvokeStartGame();
  game->InvokeWin();
  game->InvokeLose();
  // Longer than the one-second delay of the interface side after a loss, so a late event would
  // have reached the journal. The store check that follows asks for the key itself: not even a 0
  // may be written.
  Advance(1.5);
  EXPECT_EQ(journal,
            (Journal{"g.load", "g.start", "g.defaultEnd", "g.win", "g.defaultEnd", "g.lose"}));
  EXPECT_FALSE(StoreOf(world).HasKey("Coin"));
}

TEST_F(GameManagerTest, ALaterManagerRemovesOnlyItselfAndEachSceneRegistersItsOwn) {
  Build();
  Load();
  GameManager* first = game;
  UIManager* firstUi = ui;
  // One object receives both duplicates. Each manager class keeps its own registration and removes
  // only its own component, without waiting for a step, and leaves the object in place.
  SceneObject& extra = world.CreateObject("extra");
  extra.AddComponent<GameManager>();
  extra.AddComponent<UIManager>();
  EXPECT_EQ(GameManager::Instance(world), first);
  EXPECT_EQ(UIManager::Instance(world), firstUi);
  EXPECT_TRUE(extra.Components().empty());
  EXPECT_EQ(world.FindObject("extra"), &extra);  // the object stays

  world.LoadScene(0);
  world.Step(kFrame);
  // Compared with the pointers that the reload has just rewritten. If the old registrations
  // outlived their scene, the new managers would count as later ones and remove themselves.
  EXPECT_EQ(GameManager::Instance(world), game);
  EXPECT_EQ(UIManager::Instance(world), ui);
  EXPECT_NE(game, nullptr);
}

TEST_F(GameManagerTest, InterfaceSaveCoinBanksRefreshesTotalsAndCountsFromOldToNew) {
  Build();
  Load();
  StoreOf(world).SetInt("Coin", 10);
  SceneObject& counterObject = world.CreateObject("counter");
  TextLabel& shown = counterObject.AddComponent<TextLabel>();
  CountingAnim& counter = counterObject.AddComponent<TotalDimaondAnim>();
  counter.valueText = Ref<TextLabel>(shown);
  int done = 0;
  Connection c = counter.onDone.AddListener([&] { ++done; });
  // Linked before the first step; the count itself begins only when SaveCoin runs, as the start
  // and end values checked below show.
  ui->totalDiamond = Ref<CountingAnim>(counter);
  world.Step(kFrame);

  // The round holds 5, then 5 * 4 = 20. Saving adds that to the stored 10, so the total becomes 30
  // and the counter runs from 10 to 30. Its label shows the starting value at once and the final
  // one when onDone has fired.
  ui->AddCoin(5);
  ui->MultiCoin(4);
  EXPECT_EQ(current->Text(), "20");
  ui->SaveCoin();
  EXPECT_EQ(StoreOf(world).GetInt("Coin"), 30);
  EXPECT_EQ(total->Text(), "30");
  EXPECT_EQ(counter.startValue, 10);
  EXPECT_EQ(counter.endValue, 30);
  EXPECT_EQ(shown.Text(), "10");
  Advance(2.2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(shown.Text(), "30");

  // The result of 31 also shows that the earlier save emptied the round: 30 + 1, not 30 + 21.
  ui->totalDiamond = nullptr;  // a scene without a total counter banks without a count
  ui->AddCoin(1);
  ui->SaveCoin();
  EXPECT_EQ(StoreOf(world).GetInt("Coin"), 31);
}

TEST_F(GameManagerTest, InterfaceSpendAndWriteTotalGoThroughTheWallet) {
  Build();
  Load();
  world.Step(kFrame);
  // Written behind the wallet's back, so the label keeps its old text until WriteTotalCoint reads
  // the store again.
  StoreOf(world).SetInt("Coin", 9);
  ui->WriteTotalCoint();
  EXPECT_EQ(total->Text(), "9");
  // Spending needs more than the price: with exactly 9 stored, a price of 9 is refused and nothing
  // is taken. A price of 4 passes, leaves 5 and refreshes the label.
  EXPECT_FALSE(ui->SpendCoin(9));
  EXPECT_TRUE(ui->SpendCoin(4));
  EXPECT_EQ(StoreOf(world).GetInt("Coin"), 5);
  EXPECT_EQ(total->Text(), "5");
}

TEST_F(GameManagerTest, SceneDataBindingsReachTheRegisteredOperations) {
  Build();
  Load();
  world.Step(kFrame);
  journal.clear();
  const TypeInfo* type = TypeRegistry::Global().Find("GameManager");
  ASSERT_NE(type, nullptr);
  SceneEvent<> button;
  // The first lookup gives only a name, while the one for InvokeWin also asks for a float
  // argument, which picks the timed form over the one without arguments.
  button.AddBinding({Ref<Object>(game), type->FindMethod("InvokeStartGame"), Argument::None()});
  button.AddBinding(
      {Ref<Object>(game), type->FindMethod("InvokeWin", ArgKind::Float), Argument::Float(0.5f)});
  button.Invoke();
  EXPECT_EQ(journal, (Journal{"g.start", "ui.start"}));
  Advance(0.6);
  // Two lines from the start and five from the win, 2 + 5 = 7. The win is still absent right after
  // Invoke because its binding passes a delay of 0.5 s.
  EXPECT_EQ(journal.size(), 7u);
  EXPECT_EQ(journal.back(), "ui.win");
}

TEST_F(GameManagerTest, HapticFeedbackPulsesTheDeviceOnlyWhileTheVibrationSwitchIsOn) {
  Build();
  Load();
  std::vector<int> pulses;
  // The sink is shared by the whole process and holds a reference to the local pulses, so it has
  // to be cleared before this test returns.
  Haptics::SetSink([&pulses](int ms) { pulses.push_back(ms); });
  const TypeInfo* type = TypeRegistry::Global().Find("GameManager");
  ASSERT_NE(type, nullptr);
  SceneEvent<> knock;  // how the scene asks for it: a binding to the registered method
  knock.AddBinding({Ref<Object>(game), type->FindMethod("HapticFeedback"), Argument::None()});
  // The switch counts as on only when the key is missing or holds exactly 1. The row with 7 guards
  // against treating any value other than zero as on.
  const struct {
    const char* state;
    int stored;  // -1: never written (the switch starts on)
    bool pulses;
  } cases[] = {{"never written", -1, true}, {"on", 1, true}, {"off", 0, false}, {"odd", 7, false}};
  for (const auto& c : cases) {
    if (c.stored < 0)
      StoreOf(world).DeleteKey("VibrationVolume");
    else
      StoreOf(world).SetInt("VibrationVolume", c.stored);
    pulses.clear();
    knock.Invoke();
    EXPECT_EQ(pulses.size(), c.pulses ? 1u : 0u) << c.state;
    if (!pulses.empty()) {
      EXPECT_GT(pulses[0], 0) << c.state;
    }
  }
  Haptics::SetSink(nullptr);
}

}  // namespace
}  // namespace seam
