#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/RunCommand.h"

namespace seam {
namespace {

namespace fs = std::filesystem;

// A run on content whose ads.json the check refuses says so on standard error, once, and plays
// on with the built-in settings; --quiet leaves the line out; the table stays on standard output.
TEST(RunOutputTest, TheLogsFaultsShowOnceUnlessQuiet) {
  const fs::path folder =
      fs::temp_directory_path() / ("seamline-run-output-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(SEAM_TEST_FIXTURES_DIR "/app", folder, fs::copy_options::recursive);
  std::ofstream(folder / "ads.json") << R"({"seed": 7, "rewarded": {"fillRate": 2}})";
  const std::string fault = (folder / "ads.json").string() +
                            ":1:26: error: rewarded.fillRate: expected a number from 0 to 1, "
                            "found 2; the ad network uses its built-in settings\n";
  for (bool quiet : {false, true}) {
    RunOptions options;
    options.contentDir = folder.string();
    options.maxLevelSeconds = 2;
    options.quiet = quiet;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunAutopilot(options);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, quiet ? "" : fault) << "quiet " << quiet;
    EXPECT_NE(out.find(" frames/s, "), std::string::npos) << out;
    EXPECT_EQ(out.find("fillRate"), std::string::npos) << out;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace seam
