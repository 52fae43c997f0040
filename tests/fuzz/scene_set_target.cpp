// The scene reader and builder on a whole scene set given as one input: the scene file first,
// then any number of further files, each after a line "=== NAME" (NAME made of letters,
// digits, "_", "-" and "/"-separated parts, ending in ".json"; other names are skipped so a
// fuzzed name never writes outside the scratch folder). The set builds, or fails with a
// SceneError; either way the engine is left sound for a frame.
#include <regex>
#include <sstream>

#include "engine/engine.h"
#include "fuzz_input.h"
#include "scene/scene_builder.h"

using namespace carpark;
namespace fs = std::filesystem;

namespace {

void writeSceneSet(const fs::path& folder, const std::string& input) {
    static const std::regex safeName(R"([A-Za-z0-9_-]+(/[A-Za-z0-9_-]+)*\.json)");
    std::istringstream lines(input);
    std::string name = "Start.json", text, line;
    auto flush = [&] {
        // A name that is a folder of an earlier one's, or the reverse, is skipped too, and so is
        // one the system refuses (a part longer than a file name may be).
        std::error_code clash, kind;
        if (std::regex_match(name, safeName) &&
            (fs::create_directories((folder / name).parent_path(), clash), !clash) &&
            !fs::is_directory(folder / name, kind) &&
            (!kind || kind == std::errc::no_such_file_or_directory))
            fuzz::writeFile(folder / name, text);
        text.clear();
    };
    while (std::getline(lines, line)) {
        if (line.rfind("=== ", 0) == 0) {
            flush();
            name = line.substr(4);
        } else {
            text += line + '\n';
        }
    }
    flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = fuzz::scratchFolder() / "scenes";
    fs::remove_all(folder);
    writeSceneSet(folder, std::string(reinterpret_cast<const char*>(data), size));
    Engine engine;
    SceneFiles files(folder);
    try {
        SceneBuilder(engine, files).build("Start.json");
    } catch (const SceneError&) {
    }
    engine.runFrame(1.0 / 60);
    return 0;
}
