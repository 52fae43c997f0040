// Reads the quoted include lines of a source tree and reports what breaks its layering: a
// relative include that leaves its folder, a cycle between folders, a platform file reaching
// a game folder. A folder is a top folder of src/, or of src/platform/ for the platform's.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace carpark::tools {

// One line per breach, naming the file and line of each include involved; empty when the
// tree keeps its layers. `sourceRoot` is the folder holding platform/ and the game folders.
std::vector<std::string> includeGraphBreaches(const std::filesystem::path& sourceRoot);

}  // namespace carpark::tools
