/*
 * Runs a simulated ad network inside a stepped world and checks what it reports, in which order
 * and on which thread. Settings fix the load times, ad lengths and failure rates, so a test loads
 * an ad, attaches handlers that write to a trace, shows it and steps frames until the outcome is
 * due. Calls such as a load or a show report back through callbacks during later frames, which is
 * why the tests step the world before reading the trace. The settings parser and the timed
 * delivery queue are also tested alone, without a world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdDelivery.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 60;

// A world with a simulated network of the given settings, and a trace of what the network
// delivered, each line with the frame it arrived in.
struct Net {
  explicit Net(AdNetworkSettings settings = Quick())
      : network(SimulatedAdNetwork::Install(world, std::move(settings))) {}

  // Equal minimum and maximum make each load take exactly half a second, whatever the seed. A
  // rewarded ad then runs 4 seconds and may be closed after 2, an interstitial runs 3 and may be
  // closed after 1. Everything else keeps its default.
  static AdNetworkSettings Quick() {
    AdNetworkSettings s;
    for (AdKindSettings* k : {&s.banner, &s.interstitial, &s.rewarded}) {
      k->loadSecondsMin = 0.5f;
      k->loadSecondsMax = 0.5f;
    }
    s.interstitial.adSeconds = 3;
    s.interstitial.closeAfterSeconds = 1;
    s.rewarded.adSeconds = 4;
    s.rewarded.closeAfterSeconds = 2;
    return s;
  }

  // The frame number in front lets a comparison of traces cover timing as well as order. Tests
  // that care only about the event cut the line at the first space.
  void Note(const std::string& what) {
    if (std::this_thread::get_id() != mainThread) offMainThread = true;
    trace.push_back(std::to_string(world.FrameCount()) + " " + what);
  }
  // Steps the world until the load has answered. Returns null both for a failed load and for no
  // answer within the frame limit; only the trace tells them apart.
  std::shared_ptr<FullScreenAd> LoadRewarded() {
    // The outer optional says whether an answer came, the inner pointer whether it was an ad. It
    // is shared with the callback so that an answer after the wait has given up still has
    // somewhere to go.
    auto got = std::make_shared<std::optional<std::shared_ptr<FullScreenAd>>>();
    network.LoadRewarded("unit", {},
                         [this, got](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
                           // The error is read only when there is no ad.
                           Note(ad ? "loaded" : "failed " + std::to_string(e->code));
                           *got = ad;
                         });
    Until([&] { return got->has_value(); });
    return got->value_or(nullptr);
  }
  // The handlers refer to this object, so it has to outlive the events of each ad it watches. They
  // must be set before the show to catch the opening.
  void Watch(FullScreenAd& ad) {
    ad.onOpened = [&] { Note("opened"); };
    ad.onClosed = [&] { Note("closed"); };
    ad.onFailedToShow = [&](const AdError& e) { Note("failed to show " + std::to_string(e.code)); };
  }
  // Gives up silently after the limit, 100 seconds of frames by default, so callers have to check
  // the outcome themselves.
  template <class Done>
  void Until(Done done, int limit = 6000) {
    for (int i = 0; i < limit && !done(); ++i) world.Step(kFrame);
  }
  // Rounds to the nearest whole frame, so that 0.5 seconds is 30 frames even when the division
  // lands just below.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world.Step(kFrame);
  }

  // The network is installed into the world during construction, so the world must stay declared
  // before it.
  World world;
  SimulatedAdNetwork& network;
  std::vector<std::string> trace;
  // Taken on the thread that builds the object, which is also the one that steps the world.
  std::thread::id mainThread = std::this_thread::get_id();
  bool offMainThread = false;
};

TEST(AdNetworkSettingsTest, FileOverridesOnlyWhatItNames) {
  AdNetworkSettings s = AdNetworkSettings::Parse(R"({
    "seed": 42,
    "rewarded": {"fillRate": 0.25, "loadSeconds": [1, 3], "adSeconds": 20,
                 "loadFailures": [{"code": 0, "message": "internal", "rate": 0.5}]}
  })",
                                                 "ads.json");
  EXPECT_EQ(s.seed, 42u);
  EXPECT_FLOAT_EQ(s.rewarded.fillRate, 0.25f);
  EXPECT_FLOAT_EQ(s.rewarded.loadSecondsMax, 3);
  EXPECT_FLOAT_EQ(s.rewarded.adSeconds, 20);
  ASSERT_EQ(s.rewarded.loadFailures.size(), 1u);
  EXPECT_EQ(s.rewarded.loadFailures[0].message, "internal");
  // A kind the file does not mention keeps its defaults.
  EXPECT_FLOAT_EQ(s.interstitial.fillRate, AdNetworkSettings().interstitial.fillRate);
}

TEST(AdNetworkSettingsTest, BadFilesNameTheFieldAndWhereItIs) {
  struct Case {
    const char* text;
    const char* field;
    const char* message;
    int line;
  };
  // Several limits depend on a neighbouring value: the second load time may not be below the first
  // (3), and the close time may not exceed the ad length (5). Two failure rates of 0.7 are each
  // valid but add up to 1.4. Field names are case-sensitive, and 1e400 does not fit a double, so
  // it is reported for the file and not for a field. The last column is the line of the offending
  // value, counted from 1.
  const Case cases[] = {
      {"{\n  \"banner\": ", "(file)", "not JSON", 2},
      {"{\"rewarded\": {\n  \"fillrate\": 1}}", "rewarded.fillrate", "unknown field", 2},
      {"{\"banner\": {\"fillRate\": 2}}", "banner.fillRate",
       "expected a number from 0 to 1, found 2", 1},
      {"{\"interstitial\": {\"loadSeconds\": [3, 1]}}", "interstitial.loadSeconds[1]",
       "expected a number from 3 to 3600", 1},
      {"{\"rewarded\": {\"adSeconds\": 5,\n\n \"closeAfterSeconds\": 6}}",
       "rewarded.closeAfterSeconds", "expected a number from 0 to 5", 3},
      {"{\"rewarded\": {\"loadFailures\": [{\"code\": 1, \"rate\": 0.7}, {\"code\": 2, "
       "\"rate\": 0.7}]}}",
       "rewarded.loadFailures", "the rates add up to more than 1", 1},
      {"{\"seed\": -1}", "seed", "expected a whole number", 1},
      {"{\"seed\": 7,\n \"rewarded\": {\"fillRate\": 1e400}}", "(file)", "a number out of range",
       2},
  };
  for (const Case& c : cases) {
    try {
      AdNetworkSettings::Parse(c.text, "ads.json");
      // Reached only if the parser did not throw.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const AdSettingsError& e) {
      EXPECT_EQ(e.field, c.field) << e.what();
      EXPECT_NE(e.message.find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(e.line, c.line) << e.what();
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // text begins with file and line.
      EXPECT_EQ(std::string(e.what()).rfind("ads.json:" + std::to_string(c.line) + ":", 0), 0u);
    }
  }
}

TEST(AdDeliveryTest, PostsEachEventInTheAdvanceThatReachesItsDueTime) {
  std::mutex mutex;
  std::vector<std::string> posted;
  // The poster runs each event at once, under the lock that also guards the reads below, so the
  // test holds whichever thread the delivery posts from.
  AdDelivery delivery([&](AdDelivery::Event e) {
    std::lock_guard lock(mutex);
    e();
  });
  auto at = [&](double due, std::string tag) {
    delivery.Schedule(due, [&posted, tag] { posted.push_back(tag); });
  };
  struct Step {
    double schedule;  // < 0: no schedule in this step
    const char* tag;
    double advance;                     // < 0: no advance in this step
    std::vector<std::string> expected;  // what the advance posts
  };
  // The steps share one queue. "past" is due at 3 but scheduled when the clock is already at 4.9,
  // so it goes out first in the next advance. "late" and "tie" are both due at 5 and keep the
  // order in which they were scheduled. An event due exactly at the new time is posted, as at 2, 5
  // and 7, while 4.9 and 6.9 stop just short.
  const Step steps[] = {
      {5, "late", 1, {}},
      // Earlier than anything scheduled so far, after an advance that found nothing due.
      {2, "early", 2, {"early"}},
      {-1, "", 4.9, {}},
      {3, "past", -1, {}},
      {5, "tie", -1, {}},
      // Left waiting by a round that posted others.
      {7, "next", 5, {"past", "late", "tie"}},
      {-1, "", 6.9, {}},
      {-1, "", 7, {"next"}},
      {-1, "", 100, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string("advance to ") + std::to_string(step.advance));
    if (step.schedule >= 0) at(step.schedule, step.tag);
    if (step.advance < 0) continue;
    // The result is compared right after this returns, so the due events must have been posted by
    // then.
    delivery.AdvanceTo(step.advance);
    std::lock_guard lock(mutex);
    EXPECT_EQ(posted, step.expected);
    // Cleared after each advance, so an event posted twice would show up in a later step.
    posted.clear();
  }
  EXPECT_EQ(delivery.Pending(), 0u);
}

TEST(AdNetworkTest, LoadOutcomesArriveOnTheMainThreadAfterTheirLatency) {
  struct Case {
    float fill;
    std::vector<AdFailure> failures;
    std::string expected;
  };
  // Rates of 0 and 1 make the outcomes certain. The last case shows that a configured failure wins
  // over a full fill rate, and that a plain lack of fill is reported as code 3.
  const Case cases[] = {
      {1, {}, "loaded"},
      {0, {}, "failed 3"},
      {1, {{7, "busy", 1}}, "failed 7"},
  };
  for (const Case& c : cases) {
    AdNetworkSettings s = Net::Quick();
    s.rewarded.fillRate = c.fill;
    s.rewarded.loadFailures = c.failures;
    Net n(s);
    n.LoadRewarded();
    ASSERT_EQ(n.trace.size(), 1u);
    EXPECT_EQ(n.trace[0].substr(n.trace[0].find(' ') + 1), c.expected);
    // Due at 0.5 s, handed over in the frame after the clock passed it.
    EXPECT_NEAR(n.world.FrameCount(), 31, 1);
    EXPECT_FALSE(n.offMainThread);
  }
}

TEST(AdNetworkTest, SameSeedSameCallsSameRun) {
  auto run = [](uint64_t seed) {
    AdNetworkSettings s = Net::Quick();
    s.seed = seed;
    s.rewarded.fillRate = 0.5f;
    s.rewarded.loadSecondsMin = 0.1f;
    s.rewarded.loadSecondsMax = 2;
    Net n(s);
    // One request per frame with latencies up to two seconds, so many loads are under way together
    // and their answers can overtake each other.
    for (int i = 0; i < 12; ++i) {
      n.network.LoadRewarded("unit", {},
                             [&n, i](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
                               n.Note(std::to_string(i) + (ad ? " filled" : " empty"));
                             });
      n.world.Step(kFrame);
    }
    // The last request goes out within 0.2 seconds and takes at most 2, so all 12 answers are in
    // by then.
    n.Seconds(3);
    return n.trace;
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
  EXPECT_EQ(run(5).size(), 12u);
}

TEST(AdNetworkTest, ShownAdStopsGameTimeTakesInputAndRunsItsCourse) {
  Net n;
  n.network.SetPauseGameWhileFullScreen(true);
  auto input = std::make_shared<ScriptedInput>();
  Input& in = n.world.GetSystem<Input>();
  in.SetSource(input);
  std::shared_ptr<FullScreenAd> ad = n.LoadRewarded();
  ASSERT_TRUE(ad);
  n.Watch(*ad);
  int rewards = 0;
  ad->Show([&](const AdReward&) {
    ++rewards;
    n.Note("reward");
  });
  EXPECT_FALSE(ad->CanShowAd());
  // Sampled after the show and before any frame, so the exact comparison below fails if even one
  // frame of game time slips through.
  const double gameTime = n.world.GameTime();
  n.Seconds(1);
  AdScreenState screen = n.network.Screen();
  EXPECT_TRUE(screen.fullScreen);
  EXPECT_EQ(screen.fullScreenKind, AdKind::Rewarded);
  // One of the 4 seconds has passed. Closing needs 2, so it is still refused.
  EXPECT_NEAR(screen.secondsLeft, 3, 0.05);
  EXPECT_FALSE(screen.closeAllowed);
  EXPECT_EQ(n.world.GameTime(), gameTime);
  // A finger on the game reaches the ad, not the game.
  input->Press({500, 500}).Hold(1);
  n.world.Step(kFrame);
  EXPECT_EQ(in.TouchCount(), 0);
  n.world.Step(kFrame);
  EXPECT_EQ(in.TouchCount(), 0);
  input->Release();
  // Together with the second above this passes the 2 second mark but not the ad's end.
  n.Seconds(1.5f);
  EXPECT_TRUE(n.network.Screen().closeAllowed);
  n.Until([&] { return !n.network.Screen().fullScreen; });
  EXPECT_EQ(rewards, 1);
  // The first entry is the load, so the show's own events begin at index 1.
  ASSERT_EQ(n.trace.size(), 4u);
  EXPECT_NE(n.trace[1].find("opened"), std::string::npos);
  EXPECT_NE(n.trace[2].find("reward"), std::string::npos);
  EXPECT_NE(n.trace[3].find("closed"), std::string::npos);
  // The frame that clears the screen need not move game time, so one more is stepped.
  n.world.Step(kFrame);
  EXPECT_GT(n.world.GameTime(), gameTime);
  // A new touch after the ad reaches the game again.
  input->Press({500, 500});
  n.world.Step(kFrame);
  EXPECT_EQ(in.TouchCount(), 1);
}

TEST(AdNetworkTest, CloseControlClosesOnlyOnceAllowedAndAnEarlyCloseEarnsNothing) {
  Net n;
  auto input = std::make_shared<ScriptedInput>();
  n.world.GetSystem<Input>().SetSource(input);
  std::shared_ptr<FullScreenAd> ad = n.LoadRewarded();
  ASSERT_TRUE(ad);
  n.Watch(*ad);
  int rewards = 0;
  ad->Show([&](const AdReward&) { ++rewards; });
  // A frame has to pass before the screen state describes the ad.
  n.world.Step(kFrame);
  const AdScreenRect close = n.network.Screen().closeRect;
  const Vec2 size = n.world.GetSystem<Input>().ScreenSize();
  // The rectangle is given in fractions of the screen, the press in pixels.
  const Vec2 onClose{(close.x + close.width / 2) * size.x, (close.y + close.height / 2) * size.y};
  input->Press(onClose).Release();
  n.Seconds(0.5f);
  EXPECT_TRUE(n.network.Screen().fullScreen);  // too early: the press did nothing
  // Brings the total to about 2.1 seconds, just past the 2 at which closing is allowed.
  n.Seconds(1.6f);
  ASSERT_TRUE(n.network.Screen().closeAllowed);
  input->Press(onClose).Release();
  n.Seconds(0.2f);
  EXPECT_FALSE(n.network.Screen().fullScreen);
  // Runs past the 4 seconds the ad would have lasted, so a reward still tied to its original end
  // would be caught.
  n.Seconds(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_NE(n.trace.back().find("closed"), std::string::npos);
}

// On a phone with a notch and a home bar the close control hangs below the notch, where a press
// on it closes the ad, and a banner lies above the home bar (or below the notch at the top).
TEST(AdNetworkTest, TheCloseControlAndTheBannerKeepInsideTheSafeArea) {
  Net n;
  auto input = std::make_shared<ScriptedInput>();
  Input& in = n.world.GetSystem<Input>();
  in.SetSource(input);
  in.SetScreenSize({390, 844});
  in.SetSafeArea({.top = 47, .bottom = 34});
  std::shared_ptr<BannerView> banner =
      n.network.CreateBanner("banner", BannerSize::Standard, BannerPosition::Bottom);
  banner->LoadAd({});
  n.Seconds(1);
  ASSERT_TRUE(n.network.Screen().bannerShown);
  // Vertical positions count upwards from the bottom edge, so the banner's lower side sits at the
  // 34 pixels of the inset.
  EXPECT_NEAR(n.network.Screen().bannerRect.y * 844, 34, 0.01) << "just above the home bar";
  // Removes the first banner, so the state read next can only describe the one at the top.
  banner->Destroy();
  std::shared_ptr<BannerView> atTop =
      n.network.CreateBanner("banner", BannerSize::Standard, BannerPosition::Top);
  atTop->LoadAd({});
  n.Seconds(1);
  ASSERT_TRUE(n.network.Screen().bannerShown);
  ASSERT_EQ(n.network.Screen().bannerPosition, BannerPosition::Top);
  const AdScreenRect top = n.network.Screen().bannerRect;
  // The banner's upper side ends at 797, the screen height less the notch.
  EXPECT_NEAR((top.y + top.height) * 844, 844 - 47, 0.01) << "just below the notch";

  std::shared_ptr<FullScreenAd> ad = n.LoadRewarded();
  ASSERT_TRUE(ad);
  n.Watch(*ad);
  ad->Show();
  // Closing is allowed from 2 seconds and the ad ends by itself at 4. The press and the wait after
  // it finish at 2.7, so only the press can have closed it.
  n.Seconds(2.5f);
  const AdScreenRect close = n.network.Screen().closeRect;
  ASSERT_TRUE(n.network.Screen().closeAllowed);
  EXPECT_LE((close.y + close.height) * 844, 844 - 47) << "below the notch";
  input->Press({(close.x + close.width / 2) * 390, (close.y + close.height / 2) * 844}).Release();
  n.Seconds(0.2f);
  EXPECT_FALSE(n.network.Screen().fullScreen) << "a press where it is drawn closes the ad";
}

TEST(AdNetworkTest, ShowsThatCannotHappenReportFailedToShow) {
  Net n;
  std::shared_ptr<FullScreenAd> first = n.LoadRewarded();
  n.trace.clear();
  std::shared_ptr<FullScreenAd> second = n.LoadRewarded();
  ASSERT_TRUE(first && second);
  // Drops the load lines, so that the indices below count show events only.
  n.trace.clear();
  n.Watch(*first);
  n.Watch(*second);
  first->Show();
  // Refused with code 11, while the ad in front carries on undisturbed.
  second->Show();  // another ad is in front
  n.Seconds(0.1f);
  ASSERT_EQ(n.trace.size(), 2u);
  EXPECT_NE(n.trace[0].find("opened"), std::string::npos);
  EXPECT_NE(n.trace[1].find("failed to show 11"), std::string::npos);
  n.Until([&] { return !n.network.Screen().fullScreen; });
  // Nothing is in front any more, so the code is now 10: an ad can be shown only once.
  first->Show();  // already shown
  n.Seconds(0.1f);
  EXPECT_NE(n.trace.back().find("failed to show 10"), std::string::npos);

  AdNetworkSettings s = Net::Quick();
  s.rewarded.showFailures = {{5, "renderer lost", 1}};
  // Set before the third ad is loaded. A failure rate of 1 makes its show fail for certain.
  n.network.SetSettings(s);
  std::shared_ptr<FullScreenAd> third = n.LoadRewarded();
  n.Watch(*third);
  third->Show();
  n.Seconds(0.1f);
  EXPECT_NE(n.trace.back().find("failed to show 5"), std::string::npos);
  EXPECT_FALSE(n.network.Screen().fullScreen);
  // A failed show uses the ad up as well.
  EXPECT_FALSE(third->CanShowAd());
}

TEST(AdNetworkTest, RewardFaultsAndEarlyClosesFollowTheSettings) {
  struct Case {
    const char* what;
    float twice, afterClose, closeEarly;
    std::vector<std::string> events;
  };
  // Each row turns on one fault with a rate of 1, so the sequence does not depend on the seed. An
  // early close earns no reward at all.
  const Case cases[] = {
      {"plain", 0, 0, 0, {"opened", "reward", "closed"}},
      {"twice", 1, 0, 0, {"opened", "reward", "reward", "closed"}},
      {"after close", 0, 1, 0, {"opened", "closed", "reward"}},
      {"closed early", 0, 0, 1, {"opened", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdNetworkSettings s = Net::Quick();
    s.rewarded.rewardTwiceRate = c.twice;
    s.rewarded.rewardAfterCloseRate = c.afterClose;
    s.rewarded.closeBeforeEndRate = c.closeEarly;
    Net n(s);
    std::shared_ptr<FullScreenAd> ad = n.LoadRewarded();
    n.trace.clear();
    n.Watch(*ad);
    ad->Show([&](const AdReward&) { n.Note("reward"); });
    // Longer than the 4 second ad, which leaves time for a reward that comes after the close.
    n.Seconds(6);
    std::vector<std::string> events;
    for (const std::string& line : n.trace) events.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(events, c.events);
  }
}

TEST(AdNetworkTest, DestroyedAdsDeliverNoMoreEventsButAnEarnedRewardStillComes) {
  AdNetworkSettings s = Net::Quick();
  // Puts the reward after the close, which leaves a gap in which to destroy the ad.
  s.rewarded.rewardAfterCloseRate = 1;
  Net n(s);
  std::shared_ptr<FullScreenAd> ad = n.LoadRewarded();
  n.Watch(*ad);
  int rewards = 0;
  ad->Show([&](const AdReward&) { ++rewards; });
  // Stops in the first frame without the ad, so the destroy falls between the close and the late
  // reward.
  n.Until([&] { return !n.network.Screen().fullScreen; });
  ad->Destroy();
  n.Seconds(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(n.network.LiveAds(), 0);

  // Destroyed while in front: the screen clears, game time runs again, nothing more arrives.
  n.network.SetPauseGameWhileFullScreen(true);
  std::shared_ptr<FullScreenAd> other = n.LoadRewarded();
  n.trace.clear();
  n.Watch(*other);
  other->Show([&](const AdReward&) { ++rewards; });
  // Destroyed half a second in, long before the ad's end, so this time no reward has been earned.
  n.Seconds(0.5f);
  other->Destroy();
  // Checked without stepping a frame: both the screen and the time scale must be restored by the
  // destroy itself.
  EXPECT_FALSE(n.network.Screen().fullScreen);
  EXPECT_EQ(n.world.TimeScale(), 1);
  // Outlasts the ad's 4 seconds, so any event still queued for it would have arrived.
  n.Seconds(6);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(n.trace.size(), 1u);  // opened only
}

TEST(AdNetworkTest, BannerShowsOnceLoadedAndToleratesRepeatedInitialisation) {
  Net n;
  int done = 0;
  n.network.Initialise([&] { ++done; });
  // The second call must also get its callback, and both calls are counted.
  n.network.Initialise([&] { ++done; });
  std::shared_ptr<BannerView> banner =
      n.network.CreateBanner("banner", BannerSize::Standard, BannerPosition::Bottom);
  banner->onLoaded = [&] { n.Note("banner"); };
  banner->LoadAd({});
  // Loading takes half a second, so nothing can be shown yet.
  EXPECT_FALSE(n.network.Screen().bannerShown);
  n.Seconds(1);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(n.network.Screen().bannerShown);
  // No safe area is set here, so the banner lies on the bottom edge.
  EXPECT_EQ(n.network.Screen().bannerRect.y, 0);
  EXPECT_EQ(n.network.InitialiseCalls(), 2);
}

}  // namespace
}  // namespace seam
