#include "command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "demo.h"
#include "log/log.h"
#include "scenario/scenario_runner.h"
#include "scene/scene_loader.h"

namespace carpark {

namespace {

constexpr int kCheckFailed = 1;
constexpr int kUsageOrLoadError = 2;

int runScripts(const std::vector<std::string>& scripts, const ScenarioOptions& options) {
    ScenarioResult total;
    for (const auto& script : scripts) {
        ScenarioResult r = runScenario(script, options, std::cout);
        total.passed += r.passed;
        total.failed += r.failed;
        total.unreadable = total.unreadable || r.unreadable;
    }
    std::cout << total.passed << " passed, " << total.failed << " failed\n";
    if (total.unreadable) return kUsageOrLoadError;
    return total.failed > 0 ? kCheckFailed : 0;
}

int showScenes(const std::filesystem::path& folder, bool check) {
    Engine engine;
    engine.application() = Application(loadProjectSettings(folder / "project.json"));
    SceneLoader loader(engine, folder);
    int errors = 0;
    for (int i = 0; i < loader.sceneCount(); ++i) {
        std::cout << i << " " << loader.buildList()[i] << " (" << (folder / (loader.buildList()[i] + ".json")).string()
                  << ")\n";
        if (!check) continue;
        for (const auto& error : loader.check(i)) {
            std::cout << "  error: " << error << "\n";
            ++errors;
        }
    }
    if (check) std::cout << loader.sceneCount() << " scenes, " << errors << " load errors\n";
    return errors > 0 ? kCheckFailed : 0;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"carpark: a car driving and parking game"};
    app.require_subcommand(1);
    RunOptions options;
    std::string scenes = "scenes";
    std::string logLevel = "error";
    app.add_option("--data-dir", options.dataDir, "where the saved game lives (scenarios: instead of a fresh folder)");
    app.add_option("--scenes", scenes, "the folder of scene files and project.json")->capture_default_str();
    app.add_option("--seed", options.seed, "seed of the random generator")->capture_default_str();
    app.add_option("--fps", options.fps, "frames per second of the virtual clock")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option("--log-level", logLevel, "log lines written to stderr")
        ->check(CLI::IsMember({"quiet", "error", "debug"}))
        ->capture_default_str();

    auto* play = app.add_subcommand("play", "play the game headless");
    auto* run = app.add_subcommand("run", "run scenario scripts");
    std::vector<std::string> scripts;
    run->add_option("SCRIPT", scripts, "scenario files")->required();
    auto* scenesCommand = app.add_subcommand("scenes", "list the scenes of the build list");
    bool check = false;
    scenesCommand->add_flag("--check", check, "load every scene and report every load error");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kUsageOrLoadError;
    }
    logger().setLevel(logLevel == "quiet" ? LogLevel::quiet : logLevel == "debug" ? LogLevel::debug : LogLevel::error);
    options.scenesDir = scenes;

    try {
        if (play->parsed()) return runDemo(options);
        if (scenesCommand->parsed()) return showScenes(scenes, check);
        ScenarioOptions scenarioOptions{scenes, options.dataDir, options.seed, options.fps};
        return runScripts(scripts, scenarioOptions);
    } catch (const std::exception& e) {
        std::cerr << "carpark: " << e.what() << "\n";
        return kUsageOrLoadError;
    }
}

}  // namespace carpark
