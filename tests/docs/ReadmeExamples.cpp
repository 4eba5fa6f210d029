/*
 * Pulls the json blocks out of Markdown text, joins them to the fault listings that belong to
 * them, and runs the real checker to see that each passes or fails as written. ExtractExamples
 * scans the lines once and then matches listings to examples by path; look at its errors before
 * handing the examples to CheckExamples. The 1-based line kept in each example links the two
 * halves, since PlaceInMarkdown uses it to turn a position in an example into one in the Markdown.
 */
#include "docs/ReadmeExamples.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <utility>

namespace seam::docs {

namespace {

namespace fs = std::filesystem;

// A final newline adds no empty last line, and a carriage return at a line's end is dropped, so
// CRLF text compares equal to LF text.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  size_t end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

// The example is written there and named on a shell command line: a plain relative path that
// stays inside the scratch folder.
std::string PathFault(const std::string& path) {
  // An empty result means the path is fine. This check also keeps out colons, which
  // PlaceInMarkdown needs in order to tell where a path ends.
  static const std::regex plain("[A-Za-z0-9_./-]+");
  if (!std::regex_match(path, plain)) return "may hold only letters, digits and _ . / -";
  fs::path p(path);
  if (p.is_absolute()) return "must be relative to the content folder";
  for (const fs::path& part : p) {
    if (part == ".." || part == "." || part.empty()) return "must not step out with . or ..";
  }
  if (!p.has_filename()) return "must name a file";
  return "";
}

struct Marker {
  enum class Kind { Example, Faults } kind;
  std::string path;
  int line;
};

// The whole line must match, so a marker with prose beside it is ordinary text and gives nullopt.
std::optional<Marker> ReadMarker(const std::string& line, int number) {
  static const std::regex example(R"(\s*<!--\s*example:\s*(\S+)\s*-->\s*)");
  static const std::regex faults(R"(\s*<!--\s*faults of\s+(\S+)\s*-->\s*)");
  std::smatch m;
  if (std::regex_match(line, m, example)) return Marker{Marker::Kind::Example, m[1], number};
  if (std::regex_match(line, m, faults)) return Marker{Marker::Kind::Faults, m[1], number};
  return std::nullopt;
}

// Single quotes stop the shell from expanding the text. A quote inside closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ReadmeExamples ExtractExamples(const std::string& markdown) {
  ReadmeExamples out;
  auto fail = [&out](int line, const std::string& what) {
    out.errors.push_back("line " + std::to_string(line) + ": " + what);
  };
  struct FaultsBlock {
    std::string path;
    std::vector<std::string> lines;
    int line;
  };
  // Listings wait here until the scan is over, so one may stand before or after its example.
  std::vector<FaultsBlock> faultBlocks;
  std::optional<Marker> pending;

  const std::vector<std::string> lines = SplitLines(markdown);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string trimmed = Trim(lines[i]);
    if (trimmed.rfind("```", 0) != 0) {
      if (trimmed.empty()) continue;
      if (pending) {
        fail(pending->line, "the marker for " + pending->path + " is not followed by a code block");
      }
      pending = ReadMarker(lines[i], number);
      continue;
    }
    // A fenced block: its info string, its lines up to the closing fence.
    const std::string info = Trim(trimmed.substr(3));
    // Only bare backticks close the block; a fence with an info string inside it counts as
    // content.
    size_t close = i + 1;
    while (close < lines.size() && Trim(lines[close]) != "```") ++close;
    if (close == lines.size()) {
      // With no closing fence there is no telling where the block ends, so the scan stops and no
      // listings are joined.
      fail(number, "the code block is never closed");
      return out;
    }
    std::string text;
    std::vector<std::string> body;
    // text keeps blank lines so that its line numbers match the Markdown; body drops them, as
    // CheckExamples does with the checker's output.
    for (size_t k = i + 1; k < close; ++k) {
      text += lines[k] + "\n";
      if (!Trim(lines[k]).empty()) body.push_back(lines[k]);
    }
    // Taking the marker empties pending, so it serves this block alone.
    std::optional<Marker> marker = std::exchange(pending, std::nullopt);
    i = close;
    if (info == "json") {
      if (marker && marker->kind == Marker::Kind::Faults) {
        fail(marker->line, "a faults marker belongs before the plain block of a check's output");
        continue;
      }
      std::string path =
          marker ? marker->path : "examples/readme-line-" + std::to_string(number + 1) + ".json";
      if (std::string why = PathFault(path); !why.empty()) {
        fail(marker ? marker->line : number, "example path " + path + " " + why);
        continue;
      }
      out.examples.push_back(ReadmeExample{path, text, number + 1, std::nullopt});
    } else if (marker && marker->kind == Marker::Kind::Faults) {
      faultBlocks.push_back(FaultsBlock{marker->path, body, marker->line});
    } else if (marker) {
      fail(marker->line, "an example marker belongs before a ```json block");
    }
  }
  if (pending) {
    fail(pending->line, "the marker for " + pending->path + " is not followed by a code block");
  }

  // The pointers stay valid because out.examples no longer grows from here on. emplace keeps the
  // first entry of a path, so a listing goes to the first of two duplicates.
  std::map<std::string, ReadmeExample*> byPath;
  for (ReadmeExample& e : out.examples) {
    auto [at, fresh] = byPath.emplace(e.path, &e);
    if (!fresh) {
      fail(e.line, "a second example of " + e.path + " (the first is at line " +
                       std::to_string(at->second->line) + ")");
    }
  }
  for (const FaultsBlock& f : faultBlocks) {
    auto at = byPath.find(f.path);
    if (at == byPath.end()) {
      fail(f.line, "faults of " + f.path + ", which no example is");
    } else if (at->second->faults) {
      fail(f.line, "a second faults block for " + f.path);
    } else {
      at->second->faults = f.lines;
    }
  }
  return out;
}

std::string PlaceInMarkdown(const std::string& output, const std::vector<ReadmeExample>& examples,
                            const std::string& markdownName) {
  static const std::regex placed(R"(([^:]+):(\d+):(\d+)(:.*))");
  std::string out;
  for (const std::string& line : SplitLines(output)) {
    std::smatch m;
    std::string shown = line;
    if (std::regex_match(line, m, placed)) {
      for (const ReadmeExample& e : examples) {
        if (e.path != m[1].str()) continue;
        const int at = e.line + std::stoi(m[2].str()) - 1;
        shown = markdownName + ":" + std::to_string(at) + ":" + m[3].str() + " (" + m[1].str() +
                ":" + m[2].str() + ":" + m[3].str() + ")" + m[4].str();
        break;
      }
    }
    out += shown + "\n";
  }
  return out;
}

std::vector<std::string> CheckExamples(const std::vector<ReadmeExample>& examples,
                                       const fs::path& seamline, const fs::path& shipped,
                                       const fs::path& folder, const std::string& markdownName) {
  std::vector<std::string> failures;
  // Whatever folder held is deleted, so it must be a directory of its own; leftovers of an earlier
  // run cannot satisfy a reference.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(shipped, folder, fs::copy_options::recursive);
  for (const ReadmeExample& e : examples) {
    fs::path file = folder / e.path;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << e.text;
  }
  for (const ReadmeExample& e : examples) {
    // Faults go to stderr, the "no faults" line to stdout: keep only the faults.
    const std::string command = "cd " + Quote(folder.string()) + " && " + Quote(seamline.string()) +
                                " --content . check " + Quote(e.path) + " 2>&1 >/dev/null";
    std::string output;
    // The command changes folder first, so a relative seamline path would be looked up inside
    // folder. stderr must be redirected before stdout: the other order would send both to
    // /dev/null.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      failures.push_back("cannot run " + command);
      continue;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal gives -1, which neither branch below accepts.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    const std::string where =
        markdownName + ":" + std::to_string(e.line) + ": the example " + e.path;
    if (!e.faults) {
      if (code != 0 || !output.empty()) {
        failures.push_back(where + " fails seamline check (exit " + std::to_string(code) + "):\n" +
                           PlaceInMarkdown(output, examples, markdownName));
      }
      continue;
    }
    std::vector<std::string> printed;
    for (const std::string& line : SplitLines(output)) {
      if (!Trim(line).empty()) printed.push_back(line);
    }
    // Exit 1, the same lines and the same order are all required. Paths are compared as the
    // checker prints them, without PlaceInMarkdown, because the listing quotes them that way.
    if (code != 1 || printed != *e.faults) {
      std::string expected;
      for (const std::string& line : *e.faults) expected += "  " + line + "\n";
      std::string seen;
      for (const std::string& line : printed) seen += "  " + line + "\n";
      failures.push_back(where + " should fail seamline check with exactly\n" + expected +
                         "but the check exited " + std::to_string(code) + " printing\n" + seen);
    }
  }
  return failures;
}

}  // namespace seam::docs
