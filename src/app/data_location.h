// Where the game's data lives. An installed game keeps it beside its executable: PREFIX/bin/carpark
// reads PREFIX/share/carpark (its scenes folder and its sound clips), so it runs from any folder.
// A build run from a checkout finds the folder "scenes" where it starts instead. The --scenes
// option overrides both.
#pragma once
#include <filesystem>
#include <string>

namespace carpark {

// The running executable's own path (/proc/self/exe); empty when the system does not say.
std::filesystem::path runningExecutable();

// The data folder of a game installed with `executable`: PREFIX/share/carpark for
// PREFIX/bin/carpark (as the build's install layout places them). Empty for an empty executable.
std::filesystem::path installedDataFolder(const std::filesystem::path& executable);

// The scenes folder of a run: `given` (the --scenes option) when not empty, else the installed
// game's, else "scenes" in the current folder. A scenes folder holds project.json. Throws
// std::runtime_error naming the folder or folders it looked in and how to point at one.
std::filesystem::path findScenes(const std::string& given,
                                 const std::filesystem::path& executable = runningExecutable());

}  // namespace carpark
