// A scenario script written to a temporary folder and run on the fixture scenes, its output
// kept for the checks.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario/scenario_runner.h"
#include "support/temp_folder.h"

namespace carpark {

class ScenarioRunner : public ::testing::Test {
protected:
    ScenarioRunner() {
        options.scenes = std::filesystem::path(CARPARK_SOURCE_DIR) / "tests/scenes";
    }

    ScenarioResult run(const std::string& script) {
        std::ofstream(folder / "test.scn") << script;
        output.str("");
        return runScenario(folder / "test.scn", options, output);
    }

    carpark::testing::TempFolder temp{"carpark-scenario"};
    std::filesystem::path folder = temp.path();
    RunOptions options;
    std::ostringstream output;
};

}  // namespace carpark
