// The seamline command line. The game's types are registered first; each command lives in its
// own file and is added here in one line.

#include "app/CommandLine.h"
#include "app/GameTypes.h"

int main(int argc, char** argv) {
  seam::TypeRegistry::Global().Include(seam::RegisterGameTypes);
  seam::CommandLine cli;
  seam::AddHeadlessCommand(cli);
  seam::AddCheckCommand(cli);
  seam::AddTypesCommand(cli);
  seam::AddRunCommands(cli);
#if SEAM_WITH_WINDOW
  seam::AddWindowCommands(cli);  // play, shot
#endif
  return cli.Run(argc, argv);
}
