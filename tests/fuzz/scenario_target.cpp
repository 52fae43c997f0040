// The scenario-line parser and REF resolver against the booted fixture scene: the input's lines
// run after a "boot". A line that cannot run must end the script as a reported failure. Lines
// that let virtual time pass (frames, wait, waitgame, until) are dropped: a fuzzed count of
// frames would only measure the simulation, not the reader.
#include <sstream>

#include "fuzz_input.h"
#include "scenario/scenario_runner.h"

namespace fs = std::filesystem;

namespace {

bool passesTime(const std::string& line) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    return first == "frames" || first == "wait" || first == "waitgame" || first == "until";
}

std::string scriptOf(const std::string& input) {
    std::istringstream lines(input);
    std::string script = "boot\n", line;
    while (std::getline(lines, line))
        if (!passesTime(line)) script += line + '\n';
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = carpark::fuzz::scratchFolder() / "scenario";
    fs::remove_all(folder);
    const fs::path script = folder / "fuzz.scn";
    carpark::fuzz::writeFile(script,
                             scriptOf(std::string(reinterpret_cast<const char*>(data), size)));
    carpark::RunOptions options;
    options.scenes = fs::path(CARPARK_SOURCE_DIR) / "tests/scenes";
    options.dataDir = folder / "data";
    std::ostringstream out;
    carpark::runScenario(script, options, out);
    return 0;
}
