/*
 * Checks that work handed to World::Post from different threads is queued and run later by Step,
 * on the thread that calls it. Within a frame the queue runs after first runs and before input.
 * Items keep their posting order, items posted during the run wait a frame, and an exception does
 * not lose those behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/scene/World.h"

namespace seam {
namespace {

// Notes the loop step each hook ran in, and posts from its first run.
class StepNoter : public Component {
 public:
  // Has no null check in the hooks, so it must be set in the AddComponent callback.
  std::vector<std::string>* journal = nullptr;
  void OnFirstRun() override {
    journal->push_back("first run");
    // First runs come before the posted work of the same frame, so this item still runs in that
    // frame, behind those already queued.
    GetWorld().Post([this] { journal->push_back("posted by first run"); });
  }
  void OnFrame() override { journal->push_back("frame"); }
};

// Input systems run at step 3: posted work must have run before.
class InputNoter : public WorldSystem {
 public:
  explicit InputNoter(World&) {}
  std::vector<std::string>* journal = nullptr;
  void OnInput(World&) override { journal->push_back("input"); }
};

TEST(PostTest, WorkFromOtherThreadsRunsOnTheMainThreadAtStepTwoInPostOrder) {
  World world;
  std::vector<std::string> journal;
  // Asking for the system also creates it, so its OnInput takes part in the step below.
  world.GetSystem<InputNoter>().journal = &journal;
  world.CreateObject("a").AddComponent<StepNoter>([&](StepNoter& n) { n.journal = &journal; });

  const std::thread::id main = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<std::thread> posters;
  // Each thread posts one item after the previous thread finished, so the order is known.
  for (int i = 0; i < 4; ++i) {
    std::thread t([&world, &ran, &journal, main, i] {
      // Copies main and i because the thread's own lambda is gone by the time Step runs this. The
      // objects taken by reference live until the test ends.
      world.Post([&, main, i] {
        EXPECT_EQ(std::this_thread::get_id(), main);
        EXPECT_EQ(world.CurrentStep(), FrameStep::Time);
        ran.push_back(i);
        journal.push_back("posted " + std::to_string(i));
      });
    });
    t.join();
  }
  EXPECT_TRUE(ran.empty()) << "posted work never runs inside Post";

  world.Step(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(journal,
            (std::vector<std::string>{"first run", "posted 0", "posted 1", "posted 2", "posted 3",
                                      "posted by first run", "input", "frame"}));
}

TEST(PostTest, WorkPostedWhilePostedWorkRunsWaitsForTheNextFrame) {
  World world;
  std::vector<uint64_t> frames;
  world.Post([&] {
    // The count is already 1 during the first Step, so the two items record 1 and 2.
    frames.push_back(world.FrameCount());
    world.Post([&] { frames.push_back(world.FrameCount()); });
  });
  world.Step(0.01f);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1}));
  world.Step(0.01f);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

TEST(PostTest, ManyThreadsPostingAtOnceLoseNothing) {
  World world;
  int ran = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      // The counter needs no lock: the threads only post, and the increments run later inside
      // Step. Four threads times 500 items give 2000.
      for (int i = 0; i < 500; ++i) world.Post([&] { ++ran; });
    });
  }
  for (std::thread& t : posters) t.join();
  world.Step(0.01f);
  EXPECT_EQ(ran, 2000);
}

TEST(PostTest, AThrowingItemKeepsTheRestQueuedInOrder) {
  World world;
  std::vector<int> ran;
  world.Post([&] { ran.push_back(1); });
  world.Post([] { throw std::runtime_error("callback failed"); });
  world.Post([&] { ran.push_back(3); });
  // The exception leaves through Step. The failed item is dropped, while item 3 stays queued ahead
  // of item 4, posted next.
  EXPECT_THROW(world.Step(0.01f), std::runtime_error);
  world.Post([&] { ran.push_back(4); });
  world.Step(0.01f);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace seam
