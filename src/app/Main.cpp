// The seamline command line. Each command lives in its own file and is added here in one line.

#include "app/CommandLine.h"

int main(int argc, char** argv) {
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
