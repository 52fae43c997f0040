// What a recording knows of the game data it was made on: a fingerprint of each file of the
// scenes folder (scene files, level files, project.json), so that a replay on changed data
// says so at its start instead of drifting. The scenario line `data FILE FINGERPRINT` checks
// one file; FILE is relative to the scenes folder and cannot leave it.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace carpark {

// 16 hex digits of the file's bytes (FNV-1a, 64 bits): the same on every machine.
std::string dataFingerprint(const std::filesystem::path& file);

// Every regular file under the folder, relative to it with "/" between parts, in name order,
// with its fingerprint.
std::vector<std::pair<std::string, std::string>> gameDataFingerprints(
    const std::filesystem::path& scenes);

}  // namespace carpark
