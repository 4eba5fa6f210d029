/*
 * Ties each subcommand to an action and, once the parse has filled the options, runs the chosen
 * one and returns its exit code.
 */
#include "app/CommandLine.h"

namespace seam {

CommandLine::CommandLine() {
  app_.add_option("--content", options_.contentDir,
                  "the content folder (default: $SEAM_CONTENT_DIR or content)");
  app_.add_option(
      "--store", options_.storePath,
      "the saved-progress file (default: $SEAMLINE_STORE, else the user's data folder)");
}

CLI::App& CommandLine::Add(const std::string& name, const std::string& description, Action action) {
  CLI::App* sub = app_.add_subcommand(name, description);
  // Options of the whole command may also follow the subcommand's name.
  sub->fallthrough();
  commands_.emplace_back(sub, std::move(action));
  return *sub;
}

int CommandLine::Run(int argc, char** argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help; exit prints the text and gives 0 for it, nonzero for real
    // errors.
    return app_.exit(e);
  }
  for (auto& [sub, action] : commands_) {
    // A subcommand converts to true once parsed; the first match in order of adding wins.
    if (*sub) return action();
  }
  return default_ ? default_() : 0;
}

}  // namespace seam
