/*
 * Finds the tour scripts and runs them all under one layout check. The check is created before the
 * first tour and read after the last, so its findings cover all of them together.
 */
#include "screen_tour.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "scenario/scenario_runner.h"
#include "ui/layout_check.h"

namespace carpark {

std::vector<std::filesystem::path> screenTours(const std::filesystem::path& scenes) {
    std::vector<std::filesystem::path> found;
    const std::filesystem::path folder = scenes / "screens";
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".scn") found.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes runs and their output
    // repeatable.
    std::sort(found.begin(), found.end());
    if (found.empty()) throw std::runtime_error("no screen tours in " + folder.string());
    return found;
}

int checkScreens(const RunOptions& options, std::vector<Vec2> sizes, std::ostream& out) {
    const std::vector<std::filesystem::path> scripts = screenTours(options.scenes);
    ScreenCheck check(std::move(sizes));
    bool toured = true;
    for (const auto& script : scripts) {
        // Holds a tour's output, which is passed on only if the tour fails. The other tours still
        // run, and the failure alone makes the result 1, even without findings.
        std::ostringstream said;
        const ScenarioResult r = runScenario(script, options, said);
        if (r.failed > 0 || r.unreadable) {
            out << said.str();
            toured = false;
        }
    }
    for (const std::string& finding : check.findings()) out << finding << "\n";
    out << check.findings().size() << " findings on " << check.screensSeen() << " screens\n";
    return toured && check.findings().empty() ? 0 : 1;
}

}  // namespace carpark
