/*
 * Tests the extraction and checking of Markdown examples on the real content README, on small
 * Markdown strings with counted lines, and on short examples run through the real checker. The
 * checker tests go from ExtractExamples to CheckExamples and stop first if extraction left errors.
 * Each has its own ScratchFolder, which names a directory and deletes it at the end, while
 * CheckExamples creates and fills it. Failures come back in the order of the examples, which the
 * expectations by index depend on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docs/ReadmeExamples.h"

namespace seam::docs {
namespace {

namespace fs = std::filesystem;

// An unreadable file gives an empty string and no exception, so a caller must test for empty.
// Binary mode keeps line endings as they are.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Joined(const std::vector<std::string>& messages) {
  std::string out;
  for (const std::string& m : messages) out += m + "\n";
  return out;
}

// A scratch content folder of this test, in the build tree, gone afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    // Outside a running test current_test_info returns null, so build a ScratchFolder only in a
    // test body.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel processes apart, but two ScratchFolder objects in one test
    // would share a path.
    path_ =
        fs::path(SEAM_DOCS_WORK_DIR) / (std::string(test->name()) + "-" + std::to_string(getpid()));
  }
  ~ScratchFolder() {
    // With an error_code a failed removal is reported in ec and not thrown, since an exception
    // leaving a destructor ends the program. A folder that was never created is no error.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> Check(const std::vector<ReadmeExample>& examples,
                               const ScratchFolder& folder) {
  return CheckExamples(examples, SEAMLINE_EXE, SEAM_SHIPPED_CONTENT, folder.Path(), "README.md");
}

// The test the content README is held to: every example is a whole file the checker accepts,
// or fails with exactly the faults printed after it.
TEST(ReadmeExamplesTest, EveryExampleOfTheContentReadmeDoesWhatItSays) {
  const std::string readme = ReadFile(SEAM_CONTENT_README);
  ASSERT_FALSE(readme.empty()) << "cannot read " << SEAM_CONTENT_README;
  const ReadmeExamples found = ExtractExamples(readme);
  // Extraction errors end the test here; a block dropped for a bad path would otherwise go
  // unchecked.
  ASSERT_TRUE(found.errors.empty()) << "content/README.md:\n" << Joined(found.errors);
  ASSERT_FALSE(found.examples.empty())
      << "no ```json example found in content/README.md: the extractor is broken";
  // Counted apart from the extractor: an extractor that skips blocks must not pass either.
  size_t fences = 0;
  std::istringstream lines(readme);
  // The comparison is exact, so only a bare fence at the start of a line adds 1. The extractor
  // also takes indented fences and CRLF lines, which would make the counts differ, so json fences
  // in the README have to be plain.
  for (std::string line; std::getline(lines, line);) fences += line == "```json";
  EXPECT_EQ(found.examples.size(), fences) << "the extractor missed ```json blocks";
  ScratchFolder folder;
  const std::vector<std::string> failures = CheckExamples(
      found.examples, SEAMLINE_EXE, SEAM_SHIPPED_CONTENT, folder.Path(), "content/README.md");
  EXPECT_TRUE(failures.empty()) << Joined(failures);
}

TEST(ExtractExamplesTest, ReadsEachJsonBlockAsTheFileItsMarkerNames) {
  const std::string md =
      "# Title\n"                          // 1
      "<!-- example: project.json -->\n"   // 2
      "\n"                                 // 3
      "```json\n"                          // 4
      "{\"scenes\": []}\n"                 // 5
      "```\n"                              // 6
      "```sh\n"                            // 7
      "make test\n"                        // 8
      "```\n"                              // 9
      "```json\n"                          // 10
      "{\"objects\": []}\n"                // 11
      "```\n"                              // 12
      "<!-- faults of project.json -->\n"  // 13
      "```\n"                              // 14
      "project.json:1:1: error: a\n"       // 15
      "\n"                                 // 16
      "project.json:2:1: error: b\n"       // 17
      "```\n";                             // 18
  const ReadmeExamples found = ExtractExamples(md);
  ASSERT_TRUE(found.errors.empty()) << Joined(found.errors);
  ASSERT_EQ(found.examples.size(), 2u);
  EXPECT_EQ(found.examples[0].path, "project.json");
  EXPECT_EQ(found.examples[0].line, 5);
  EXPECT_EQ(found.examples[0].text, "{\"scenes\": []}\n");
  ASSERT_TRUE(found.examples[0].faults);
  EXPECT_EQ(*found.examples[0].faults,
            (std::vector<std::string>{"project.json:1:1: error: a", "project.json:2:1: error: b"}));
  EXPECT_EQ(found.examples[1].path, "examples/readme-line-11.json");
  EXPECT_EQ(found.examples[1].line, 11);
  EXPECT_FALSE(found.examples[1].faults) << "an example without a faults block must pass";
}

TEST(ExtractExamplesTest, RefusesMarkupItCannotPlace) {
  // error is the start of the expected message, line number included; the rest of a long message
  // is left open.
  struct Case {
    const char* what;
    std::string md;
    std::string error;
  };
  const std::string block = "```json\n{}\n```\n";
  const Case cases[] = {
      {"unclosed block", "text\n```json\n{}\n", "line 2: the code block is never closed"},
      {"marker before prose", "<!-- example: a.json -->\nprose\n" + block,
       "line 1: the marker for a.json is not followed by a code block"},
      {"marker at the end", block + "<!-- example: a.json -->\n",
       "line 4: the marker for a.json is not followed by a code block"},
      {"path out of the folder", "<!-- example: ../a.json -->\n" + block,
       "line 1: example path ../a.json must not step out"},
      {"absolute path", "<!-- example: /tmp/a.json -->\n" + block,
       "line 1: example path /tmp/a.json must be relative"},
      {"shell characters", "<!-- example: a;rm.json -->\n" + block,
       "line 1: example path a;rm.json may hold only"},
      {"one path twice",
       "<!-- example: a.json -->\n" + block + "<!-- example: a.json -->\n" + block,
       "line 7: a second example of a.json (the first is at line 3)"},
      {"faults of nothing", block + "<!-- faults of b.json -->\n```\nb.json:1:1: error: x\n```\n",
       "line 4: faults of b.json, which no example is"},
      {"faults marker on json", "<!-- faults of a.json -->\n" + block,
       "line 1: a faults marker belongs before the plain block"},
      {"example marker on a plain block", "<!-- example: a.json -->\n```\n{}\n```\n",
       "line 1: an example marker belongs before a ```json block"},
  };
  for (const Case& c : cases) {
    const ReadmeExamples found = ExtractExamples(c.md);
    // Exactly one error: a bad marker must not set off a second complaint about the block after
    // it.
    ASSERT_EQ(found.errors.size(), 1u) << c.what << ":\n" << Joined(found.errors);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(found.errors[0].rfind(c.error, 0), 0u)
        << c.what << ": expected an error starting \"" << c.error << "\", got \"" << found.errors[0]
        << "\"";
  }
}

// The harness against the real checker: a good example passes, and each way an example can be
// wrong is reported at its Markdown line, with the fault placed on the Markdown's line too.
TEST(CheckExamplesTest, ReportsEveryExampleThatDoesNotDoWhatTheMarkdownSays) {
  // good passes as promised, wrong fails without a listing, fails prints something other than its
  // listing, and passes has a listing but no fault.
  const std::string md =
      "<!-- example: scenes/good.json -->\n"                                            // 1
      "```json\n"                                                                       // 2
      "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Player\"}]}]}\n"  // 3
      "```\n"                                                                           // 4
      "<!-- example: scenes/wrong.json -->\n"                                           // 5
      "```json\n"                                                                       // 6
      "{\"objects\": [\n"                                                               // 7
      "  {\"components\": [{\"type\": \"Player\", \"fields\": {\"speed\": 4}}]}]}\n"    // 8
      "```\n"                                                                           // 9
      "<!-- example: scenes/fails.json -->\n"                                           // 10
      "```json\n"                                                                       // 11
      "{\"objects\": [{\"tag\": 3}]}\n"                                                 // 12
      "```\n"                                                                           // 13
      "<!-- faults of scenes/fails.json -->\n"                                          // 14
      "```\n"                                                                           // 15
      "scenes/fails.json:1:1: error: not what the checker prints\n"                     // 16
      "```\n"                                                                           // 17
      "<!-- example: scenes/passes.json -->\n"                                          // 18
      "```json\n"                                                                       // 19
      "{\"objects\": []}\n"                                                             // 20
      "```\n"                                                                           // 21
      "<!-- faults of scenes/passes.json -->\n"                                         // 22
      "```\n"                                                                           // 23
      "scenes/passes.json:1:1: error: a fault that is not there\n"                      // 24
      "```\n";                                                                          // 25
  const ReadmeExamples found = ExtractExamples(md);
  ASSERT_TRUE(found.errors.empty()) << Joined(found.errors);
  ASSERT_EQ(found.examples.size(), 4u);
  ScratchFolder folder;
  const std::vector<std::string> failures = Check(found.examples, folder);
  ASSERT_EQ(failures.size(), 3u) << Joined(failures);
  // The message opens with the line where the example starts, 7. The fault is on the file's second
  // line, so it is placed at 7 + 2 - 1 = 8.
  EXPECT_NE(failures[0].find("README.md:7: the example scenes/wrong.json fails seamline check"),
            std::string::npos)
      << failures[0];
  EXPECT_NE(failures[0].find("README.md:8:"), std::string::npos)
      << "the fault must be placed on the Markdown's line 8:\n"
      << failures[0];
  EXPECT_NE(failures[0].find("(scenes/wrong.json:2:"), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("speed"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("README.md:12: the example scenes/fails.json should fail"),
            std::string::npos)
      << failures[1];
  EXPECT_NE(failures[1].find("  scenes/fails.json:1:"), std::string::npos)
      << "the report shows what the checker printed:\n"
      << failures[1];
  // This text is not in the planted listing, so it can only come from the checker's output.
  EXPECT_NE(failures[1].find(": error: objects[0].tag"), std::string::npos)
      << "the report shows what the checker printed:\n"
      << failures[1];
  EXPECT_NE(failures[2].find("README.md:20: the example scenes/passes.json should fail"),
            std::string::npos)
      << failures[2];
  // A listing demands exit 1, so a run without faults is reported along with its exit code 0.
  EXPECT_NE(failures[2].find("exited 0"), std::string::npos) << failures[2];
}

// Examples name each other and shipped files: a scene placing an example template and a shipped
// material passes only when both are really there.
TEST(CheckExamplesTest, ExamplesSeeEachOtherAndTheShippedContent) {
  const std::string md =
      "<!-- example: scenes/level.json -->\n"
      "```json\n"
      "{\"objects\": [{\"instance\": \"templates/piece.json\"}]}\n"
      "```\n"
      "<!-- example: templates/piece.json -->\n"
      "```json\n"
      "{\"objects\": [{\"components\": [{\"type\": \"Renderer\",\n"
      "  \"fields\": {\"materials\": [\"materials/gold.json\"]}}]}]}\n"
      "```\n";
  ReadmeExamples found = ExtractExamples(md);
  ASSERT_TRUE(found.errors.empty()) << Joined(found.errors);
  ScratchFolder folder;
  // The second Check call is evaluated only when the expectation fails, to print the messages. It
  // can be repeated because CheckExamples rebuilds the folder each time.
  EXPECT_TRUE(Check(found.examples, folder).empty()) << Joined(Check(found.examples, folder));

  // Changing the extracted text leaves path and line as they were, and it still has two lines, so
  // reported positions keep pointing at the same Markdown lines.
  found.examples[1].text =
      "{\"objects\": [{\"components\": [{\"type\": \"Renderer\",\n"
      "  \"fields\": {\"materials\": [\"materials/none.json\"]}}]}]}\n";
  const std::vector<std::string> failures = Check(found.examples, folder);
  // The scene's own text is unchanged; it fails at index 0 because of the template it places,
  // which is at index 1.
  ASSERT_EQ(failures.size(), 2u) << "the template and the scene placing it:\n" << Joined(failures);
  EXPECT_NE(failures[1].find("README.md:7:"), std::string::npos)
      << "the missing material is placed on the template's own line:\n"
      << failures[1];
}

}  // namespace
}  // namespace seam::docs
