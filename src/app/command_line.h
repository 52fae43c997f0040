// The carpark command line: play, run scenarios, check scenes.
#pragma once

namespace carpark {

// Exit status: 0 success, 1 a check failed, 2 a usage or load error.
int runCommandLine(int argc, char** argv);

}  // namespace carpark
