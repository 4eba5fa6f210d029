/*
 * Builds a small leaderboard in a fresh World, writes a star total ("startCounter") and a rank
 * number ("arrangement") into the store, and reads the scores, ranks and names back from the row
 * labels. Stored values have to be written before Open(), which activates the board and steps one
 * frame; that is when the first board fills its rows. NewScore() then shows a second board from
 * the total stored at that moment. Names and neighbouring scores vary with the seed, so tests loop
 * over seeds and check bounds, while the player's row, index 2, is checked exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "leaderboard/LeaderBoard.h"
#include "leaderboard/StarCounter.h"
#include "leaderboard/UserNames.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 60;

// A board of `rows` rows (each with its three labels) in a fresh world with the given seed.
struct Board {
  explicit Board(uint64_t seed = 11, int rows = 5) : world(seed) {
    SceneObject& root = world.CreateObject("Board");
    // Hidden before the component is added, so the first board waits until the rows exist and the
    // test has filled the store.
    root.SetActive(false);
    board = &root.AddComponent<LeaderBoard>();
    for (int r = 0; r < rows; ++r) {
      SceneObject& row = world.CreateObject("Row" + std::to_string(r), &root.GetTransform());
      LeaderScore& score = row.AddComponent<LeaderScore>();
      score.indexText = Ref<TextLabel>(row.AddComponent<TextLabel>());
      score.indexAndNameText =
          Ref<TextLabel>(world.CreateObject("Name", &row.GetTransform()).AddComponent<TextLabel>());
      score.scoreText = Ref<TextLabel>(
          world.CreateObject("Score", &row.GetTransform()).AddComponent<TextLabel>());
      // Push order is the row number used by Row(), with 0 as the top of the board.
      board->leaderScores.push_back(Ref<LeaderScore>(score));
    }
  }
  void Open() {
    board->Owner().SetActive(true);
    world.Step(kFrame);
  }
  LeaderScore& Row(int r) { return *board->leaderScores[r]; }
  // std::stoi throws on text that is not a number, so a row left unfilled fails the test instead
  // of reading as 0.
  int Score(int r) { return std::stoi(Row(r).scoreText->Text()); }
  int Index(int r) { return std::stoi(Row(r).indexText->Text()); }
  std::string Name(int r) { return Row(r).indexAndNameText->Text(); }
  // Reads five rows regardless of how many were built, so it is unusable on a board made with
  // fewer.
  std::vector<int> Scores() {
    std::vector<int> s;
    for (int r = 0; r < 5; ++r) s.push_back(Score(r));
    return s;
  }

  World world;
  LeaderBoard* board = nullptr;
};

bool IsNickname(const std::string& name) {
  static const UserNames names;
  const auto& all = names.All();
  return std::find(all.begin(), all.end(), name) != all.end();
}

TEST(LeaderBoardTest, FirstBoardWithNoStarsShowsZerosAroundThePlayersRank) {
  Board b;
  StoreOf(b.world).SetInt("arrangement", 9700);
  Log::Capture log;
  b.Open();
  EXPECT_EQ(b.Scores(), (std::vector<int>{0, 0, 0, 0, 0}));
  for (int r = 0; r < 5; ++r) {
    // Rank 9700 gives 9702, 9701, 9700, 9699, 9698 from top to bottom: the player's row shows the
    // stored number itself.
    EXPECT_EQ(b.Index(r), 9700 - r + 2);
    if (r == 2) {
      EXPECT_EQ(b.Name(r), "You");
    } else {
      EXPECT_TRUE(IsNickname(b.Name(r))) << b.Name(r);
    }
  }
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Total star"});
}

TEST(LeaderBoardTest, FirstBoardRowsSurroundThePlayerAndNeverGoBelowZero) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Board b(seed);
    StoreOf(b.world).SetInt("startCounter", 1);
    b.Open();
    const std::vector<int> s = b.Scores();
    // Ascending when read from the end means the scores do not increase from top to bottom. With
    // the two bounds below, both upper rows must then hold 2 or 3.
    EXPECT_TRUE(std::is_sorted(s.rbegin(), s.rend()));
    EXPECT_GE(s[1], 2);
    EXPECT_LE(s[0], 3);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(s[4], 0);
    EXPECT_EQ(b.Name(2), "You");
  }
}

TEST(LeaderBoardTest, NewBoardIsRebuiltFromTheStoredTotalAboveTheFirstTop) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Board b(seed);
    StoreOf(b.world).SetInt("startCounter", 10);
    b.Open();
    const int firstTop = b.Score(0);
    // The temporary is dropped at once; what matters is that constructing it adds 6 to the stored
    // total, 10 + 6 = 16. firstTop has to be read before NewScore() overwrites the labels.
    StarCounter(b.world, 6);  // the level's stars
    b.board->NewScore();
    const std::vector<int> s = b.Scores();
    EXPECT_EQ(s[2], 16);
    EXPECT_GE(s[0], 17);
    EXPECT_GE(s[4], firstTop);
    EXPECT_EQ(b.Name(2), "You");
    // Calling it again shows a board of its own instead of appending to the lists.
    b.board->NewScore();
    // Two boards of five appended together would give 10 entries here.
    EXPECT_EQ(b.board->randomScoreBot.currentScores.size(), 5u);
    EXPECT_EQ(b.board->randomScoreBot.newScore.size(), 5u);
    EXPECT_EQ(b.Score(2), 16);
  }
}

TEST(LeaderBoardTest, NewBoardWithoutStarsAddedLiftsLowRowsAboveThePlayer) {
  Board b(3);
  StoreOf(b.world).SetInt("startCounter", 10);
  b.Open();
  const int firstTop = b.Score(0);  // 11 or 12
  b.board->NewScore();
  // Rows 3 and 4 are raised to the first top, above the player's 10: the "You" row then holds
  // one of those, and the player's own total sorts below it.
  EXPECT_EQ(b.Name(2), "You");
  EXPECT_EQ(b.Score(2), firstTop);
  EXPECT_EQ(b.Score(4), 10);
}

TEST(LeaderBoardTest, NewBoardBeforeTheFirstReadsZeroAsItsLowerBound) {
  Board b;
  StoreOf(b.world).SetInt("startCounter", 1);
  b.board->NewScore();  // the object is hidden, so the first board has not run
  const std::vector<int> s = b.Scores();
  EXPECT_EQ(s[2], 1);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s[4], 0);
}

TEST(LeaderBoardTest, BoardFillsOnlyTheRowsThatExist) {
  Board b(5, 3);
  StoreOf(b.world).SetInt("startCounter", 4);
  // The list keeps three entries with the middle row destroyed, so the player's row is still index
  // 2. Score(1) has no label to read from here on.
  b.world.Destroy(b.Row(1).Owner());
  b.Open();
  EXPECT_EQ(b.Score(2), 4);
  EXPECT_EQ(b.Name(2), "You");
  StarCounter(b.world, 3);
  b.board->NewScore();
  EXPECT_EQ(b.Score(2), 7);
}

TEST(LeaderBoardTest, StoredValuesOutOfRangeShowSaneRowsAndAreLoggedOnce) {
  struct Case {
    const char* what;
    bool starsAsText, rankAsText;
    int stars, rank;
    int yourScore, yourIndex;
  };
  // Ranks fall by one per row, so the player's number needs room on both sides. A shown 3 puts the
  // bottom row at 1, and INT_MAX - 2 puts the top row at INT_MAX without overflow.
  const Case cases[] = {
      {"negative", false, false, -40, -7, 0, 3},
      {"huge", false, false, INT_MAX, INT_MAX, INT_MAX, INT_MAX - 2},
      {"not numbers", true, true, 0, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    if (c.starsAsText) {
      StoreOf(b.world).SetString("startCounter", "many");
    } else {
      StoreOf(b.world).SetInt("startCounter", c.stars);
    }
    if (c.rankAsText) {
      StoreOf(b.world).SetString("arrangement", "first");
    } else {
      StoreOf(b.world).SetInt("arrangement", c.rank);
    }
    // Capturing starts after the store is filled and spans both boards, so the count below covers
    // Open() and NewScore() together.
    Log::Capture log;
    b.Open();
    b.board->NewScore();
    EXPECT_EQ(b.Score(2), c.yourScore);
    EXPECT_EQ(b.Index(2), c.yourIndex);
    for (int r = 0; r < 5; ++r) {
      EXPECT_GE(b.Score(r), 0);
      EXPECT_GE(b.Index(r), 1);
    }
    std::vector<int> s = b.Scores();
    EXPECT_TRUE(std::is_sorted(s.rbegin(), s.rend()));
    const auto outOfRange = std::count_if(log.Lines().begin(), log.Lines().end(), [](auto& l) {
      // rfind from position 0 can match at the start only, which makes this a prefix test.
      return l.rfind("Leaderboard: stored values out of range", 0) == 0;
    });
    EXPECT_EQ(outOfRange, 1);
    // The stored values themselves are kept as they were.
    if (!c.starsAsText) {
      EXPECT_EQ(StoreOf(b.world).GetInt("startCounter"), c.stars);
    }
  }
}

TEST(LeaderBoardTest, MissingRankNumberIsSeededWithoutAComplaint) {
  Board b;
  Log::Capture log;
  b.Open();
  EXPECT_GE(b.Index(2), 9500);
  // Comparing the whole list also rules out an out-of-range line: a missing rank is not treated as
  // a bad one.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Total star"});
}

}  // namespace
}  // namespace seam
