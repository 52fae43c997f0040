// Automated play: runs a scenario script against the game, headless, on the virtual clock.
// One command a line, "#" starts a comment; the commands are described in README.md.
// Each `expect` and `until` writes one line, "ok" or "FAIL", with the script's line, what was
// expected and what was found. A command that cannot run (a bad REF, a broken scene) is a
// failure naming its line, and ends the script, whose later lines would act on a wrong state.
// Without a data folder in the options, each scenario takes a fresh temporary one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "scene/headless_run.h"

namespace carpark {

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
    bool unreadable = false;  // the script itself could not be read
};

ScenarioResult runScenario(const std::filesystem::path& script, const RunOptions& options,
                           std::ostream& out);

}  // namespace carpark
