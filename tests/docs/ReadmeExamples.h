// The JSON examples of a Markdown file (content/README.md), read as the whole scene-data files
// they stand for, and checked with the real `seamline check` in a scratch content folder.
//
// Every ```json block is an example. A comment line right before it (blank lines between are
// fine) names the file it is in a content folder:
//   <!-- example: scenes/demo.json -->
// Without one the block is checked as examples/readme-line-N.json. Examples may name each other
// (a project its scenes, a scene its templates and assets), and they are written over a copy of
// the shipped content folder, so they may also name shipped files. An example must pass the
// check, unless a later plain ``` block is marked as exactly the lines the check prints for it:
//   <!-- faults of scenes/broken.json -->
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace seam::docs {

struct ReadmeExample {
  std::string path;  // in the content folder
  std::string text;  // the block, every line ending in '\n'
  int line = 0;      // line of the Markdown file holding the block's first line
  std::optional<std::vector<std::string>> faults;  // the fault lines the check must print
};

struct ReadmeExamples {
  std::vector<ReadmeExample> examples;
  std::vector<std::string> errors;  // "line N: ..." for markup the extractor cannot place
};

ReadmeExamples ExtractExamples(const std::string& markdown);

// Rewrites "path:L:C: ..." of a check's output, for a path one of the examples has, to the
// Markdown file's own line: "<markdownName>:L':C (path:L:C): ...". Other lines stay as they are.
std::string PlaceInMarkdown(const std::string& output, const std::vector<ReadmeExample>& examples,
                            const std::string& markdownName);

// Copies `shipped` (a content folder) to `folder`, writes every example into it, runs
// `seamline --content . check <path>` in it for each example, and returns one message per
// example that does not do what the Markdown says (an empty list when all do).
std::vector<std::string> CheckExamples(const std::vector<ReadmeExample>& examples,
                                       const std::filesystem::path& seamline,
                                       const std::filesystem::path& shipped,
                                       const std::filesystem::path& folder,
                                       const std::string& markdownName);

}  // namespace seam::docs
