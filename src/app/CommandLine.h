#pragma once
// The seamline command line: the options every command shares and the subcommands, each added
// by its own file through one Add...Command function listed in Main.cpp.
//
//   void AddCheckCommand(CommandLine& cli) {
//     CLI::App& check = cli.Add("check", "report every scene-data fault of the files",
//                               [&cli, files] { return Check(*files, cli.Options()); });
//     check.add_option("files", *files, "...")->required();
//   }
//
// Option values are filled in by the parse, so an action reads them when it runs, never when
// it is added.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace seam {

// Options given before any subcommand, read by all of them.
struct CommonOptions {
  std::string contentDir;  // empty: DiskContentFiles::DefaultRoot()
  std::string storePath;   // empty: $SEAMLINE_STORE, else the user's data folder
};

class CommandLine {
 public:
  using Action = std::function<int()>;

  CommandLine();

  CLI::App& App() { return app_; }
  const CommonOptions& Options() const { return options_; }

  // A subcommand whose action runs, and gives the exit code, when it is chosen.
  CLI::App& Add(const std::string& name, const std::string& description, Action action);
  // A subcommand made elsewhere on App(), with its action.
  void Attach(CLI::App& sub, Action action) { commands_.emplace_back(&sub, std::move(action)); }
  // What runs when no subcommand is given.
  void SetDefault(Action action) { default_ = std::move(action); }

  int Run(int argc, char** argv);

 private:
  CLI::App app_{"Seamline"};
  CommonOptions options_;
  std::vector<std::pair<CLI::App*, Action>> commands_;
  Action default_;
};

// One per command file.
void AddHeadlessCommand(CommandLine& cli);  // no subcommand: a second of the first scene
void AddCheckCommand(CommandLine& cli);
void AddTypesCommand(CommandLine& cli);    // the field reference, from the registry
void AddRunCommands(CommandLine& cli);     // run --autopilot, replay
void AddWindowCommands(CommandLine& cli);  // play, shot (WindowCommands.cpp)

}  // namespace seam
