// A scenario script written to a temporary folder and run on the fixture scenes, its output
// kept for the checks.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario/scenario_runner.h"

namespace carpark {

class ScenarioRunner : public ::testing::Test {
protected:
    ScenarioRunner() {
        char pattern[] = "/tmp/carpark-scenario-XXXXXX";
        folder = mkdtemp(pattern);
        options.scenes = std::filesystem::path(CARPARK_SOURCE_DIR) / "tests/scenes";
    }
    ~ScenarioRunner() override { std::filesystem::remove_all(folder); }

    ScenarioResult run(const std::string& script) {
        std::ofstream(folder / "test.scn") << script;
        output.str("");
        return runScenario(folder / "test.scn", options, output);
    }

    std::filesystem::path folder;
    RunOptions options;
    std::ostringstream output;
};

}  // namespace carpark
