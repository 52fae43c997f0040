/*
 * Parses the command line, runs the one subcommand it names and turns the result into the
 * process's exit status. Validators refuse bad words while parsing, so the code after it can take
 * the numbers and sizes as well formed. Next come the steps that subcommands share, in order: log
 * level, scenes folder, display, seed, and the copy of the common options into the level options.
 * The helpers above runCommandLine each carry out a subcommand or one form of it and return its
 * status; what they throw ends in the last catch.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>

#include "config_check.h"
#include "contact_sheet.h"
#include "data_location.h"
#include "difficulty_plot.h"
#include "level_picture.h"
#include "level_run.h"
#include "level_stats.h"
#include "log/log.h"
#include "parallel_runs.h"
#include "play.h"
#include "run_seed.h"
#include "scenario/scenario_runner.h"
#include "scene/scene_loader.h"
#include "screen_shots.h"
#include "screen_tour.h"
#include "shown_run.h"
#include "ui/layout_check.h"

namespace carpark {

namespace {

// The command did its work but found something wrong, such as a failed scenario or level or a
// scene with load errors.
constexpr int kCheckFailed = 1;
// A mistake in the arguments, an unreadable script, or an exception that reached runCommandLine.
constexpr int kUsageOrLoadError = 2;
// Bounds the --mode option only; the loops over all levels take their number of modes from
// levelCounts.
constexpr int kModes = 5;

// "mode must be 1 to 5": plain words, not the range of the option's C++ type.
CLI::Validator wholeNumber(const std::string& what, long long lowest, long long highest) {
    const std::string rule =
        what + " must be " + std::to_string(lowest) + " to " + std::to_string(highest);
    // A CLI11 validator accepts by returning an empty string; any other string is the error shown.
    // The second argument is the description that stands in the help text.
    return CLI::Validator(
        [rule, lowest, highest](const std::string& text) -> std::string {
            long long value = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars stops at the first character that is no digit, so "3x" yields 3 but ends
            // short of the text and is refused. A number too large for long long sets the error
            // instead.
            bool whole = error == std::errc() && end == text.data() + text.size();
            return whole && value >= lowest && value <= highest ? "" : rule;
        },
        std::to_string(lowest) + "-" + std::to_string(highest));
}

// Has its own parser because the seed uses all 64 unsigned bits, more than wholeNumber's long long
// can hold. For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of
// wrapping round.
CLI::Validator seedNumber() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            uint64_t value = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            bool whole = error == std::errc() && end == text.data() + text.size() && !text.empty();
            return whole ? "" : "the seed must be a whole number from 0 to 18446744073709551615";
        },
        "SEED");
}

// "WxH", each side 64 to 4096 pixels.
CLI::Validator screenSize() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            int width = 0, height = 0;
            char by = 0, extra = 0;
            // The fourth conversion is there to catch trailing text: "1280x720" gives 3 and
            // passes, "1280x720p" gives 4 and "1280" gives 1, and both are refused.
            const bool read =
                std::sscanf(text.c_str(), "%d%c%d%c", &width, &by, &height, &extra) == 3;
            const bool fits = width >= 64 && width <= 4096 && height >= 64 && height <= 4096;
            return read && by == 'x' && fits ? ""
                                             : "a size is WIDTHxHEIGHT, each 64 to 4096 pixels";
        },
        "WxH");
}

// Reads the words without testing the result, so they must have passed screenSize first. With no
// words at all it falls back to phoneSizes().
std::vector<Vec2> sizesOf(const std::vector<std::string>& words) {
    std::vector<Vec2> sizes;
    for (const std::string& word : words) {
        int width = 0, height = 0;
        std::sscanf(word.c_str(), "%dx%d", &width, &height);
        sizes.emplace_back(static_cast<float>(width), static_cast<float>(height));
    }
    return sizes.empty() ? phoneSizes() : sizes;
}

// Options with this check cannot be given an empty name, so for them an empty string after parsing
// means the option was left out.
const CLI::Validator kNotEmpty(
    [](const std::string& text) -> std::string {
        return text.empty() ? "an empty name names no file or folder" : "";
    },
    "NAME");

// Runs every script even after one fails or cannot be read, and adds up the counts.
int runScripts(const std::vector<std::string>& scripts, const RunOptions& options) {
    ScenarioResult total;
    for (const auto& script : scripts) {
        ScenarioResult r = runScenario(script, options, std::cout);
        total.passed += r.passed;
        total.failed += r.failed;
        total.unreadable = total.unreadable || r.unreadable;
    }
    std::cout << total.passed << " passed, " << total.failed << " failed\n";
    // Tested first, so an unreadable script outranks failed checks: one of each returns 2, not 1.
    if (total.unreadable) return kUsageOrLoadError;
    return total.failed > 0 ? kCheckFailed : 0;
}

int showScenes(const RunOptions& options, bool check) {
    // Needed even for the plain listing, since the build list comes from this run's loader.
    HeadlessRun run(options, {});
    SceneLoader& loader = run.loader();
    const std::filesystem::path& folder = options.scenes;
    int errors = 0;
    for (int i = 0; i < loader.sceneCount(); ++i) {
        std::cout << i << " " << loader.buildList()[i] << " ("
                  << (folder / (loader.buildList()[i] + ".json")).string() << ")\n";
        if (!check) continue;
        for (const auto& error : loader.check(i)) {
            std::cout << "  error: " << error << "\n";
            ++errors;
        }
    }
    if (check) std::cout << loader.sceneCount() << " scenes, " << errors << " load errors\n";
    // Without check nothing is counted, so a plain listing returns 0.
    return errors > 0 ? kCheckFailed : 0;
}

// Returns 0 whatever the outcome of the drive, which only the printed summary tells. A level that
// throws goes up to runCommandLine and ends as status 2.
int playLevel(const LevelRunOptions& options, const std::string& picture) {
    LevelRun run(options);
    const LevelReport report = run.play();
    std::cout << "mode " << report.mode << " level " << report.level << ": " << summary(report)
              << "\n";
    // Drawn while the run is still alive, because the picture is made from its engine and its
    // trace.
    if (!picture.empty())
        writePicture(drawLevelPicture(run.engine(), report, run.trace()), picture);
    return 0;
}

// Carries the output as text, so that a level played out of turn prints nothing itself and its row
// can wait for its place.
struct CheckedLevel {
    std::string text;  // its row and, under it, the error lines it wrote
    bool passed = false;
};

// Takes the options by value: levels checked at the same time each write mode and level into a
// copy of their own.
CheckedLevel checkLevel(LevelRunOptions options, int mode, int level) {
    options.mode = mode;
    options.level = level;
    char row[160];
    try {
        const LevelReport r = LevelRun(options).play();
        // A level with four checkpoints of which three were taken shows "3/4"; one without
        // checkpoints shows "-".
        const std::string points = r.checkpoints > 0 ? std::to_string(r.checkpointsTaken) + "/" +
                                                           std::to_string(r.checkpoints)
                                                     : "-";
        std::snprintf(row, sizeof row, "%4d %5d  %-12s %8.1f %9d %7s  %s\n", r.mode, r.level,
                      std::string(outcomeName(r.outcome)).c_str(), r.seconds, r.hazardContacts,
                      points.c_str(), r.passed() ? "passed" : "FAILED");
        CheckedLevel checked{row, r.passed()};
        for (const auto& line : r.errors) checked.text += "           error: " + line + "\n";
        return checked;
    } catch (const std::exception& e) {
        std::snprintf(row, sizeof row, "%4d %5d  error: ", mode, level);
        // The message is appended to a string rather than formatted into row, so a long one is not
        // cut at the buffer's 160 bytes.
        return {row + std::string(e.what()) + "\n", false};
    }
}

// Each level in an engine of its own, `jobs` at a time; rows come out in level order whatever
// the number of jobs. A level that cannot be played counts as failed and the check goes on.
int checkLevels(LevelRunOptions options, bool check, int jobs) {
    const std::vector<int> counts = levelCounts(options);
    if (!check) {
        for (std::size_t m = 0; m < counts.size(); ++m)
            std::cout << "mode " << m + 1 << ": " << counts[m] << " levels\n";
        return 0;
    }
    options.autopilot = true;
    std::vector<std::pair<int, int>> levels;
    // Flattens modes and levels into one list that the jobs index. Both numbers count from 1:
    // counts of 2 and 3 give (1,1), (1,2), (2,1), (2,2), (2,3).
    for (std::size_t m = 0; m < counts.size(); ++m)
        for (int l = 1; l <= counts[m]; ++l) levels.emplace_back(static_cast<int>(m) + 1, l);
    int passed = 0, failed = 0;
    for (const std::string& error : gameSceneErrors(options)) {
        std::printf("error: %s\n", error.c_str());
        // Scene errors go into the same total as failed levels, so the sum can exceed the number
        // of levels: two scene errors and ten levels with nine passing print "9 passed, 3 failed".
        ++failed;
    }
    std::printf("mode level  outcome       seconds  contacts  points\n");
    // The first callback may run for several levels at once and touches no shared counter.
    // Printing and counting stay in the second, which has no lock and so needs its calls to come
    // one at a time.
    forEachInOrder(
        levels.size(), jobs,
        [&](std::size_t k) { return checkLevel(options, levels[k].first, levels[k].second); },
        [&](const CheckedLevel& checked) {
            std::fputs(checked.text.c_str(), stdout);
            // Pushes each row out at once, so progress shows even when the output goes to a pipe
            // or file.
            std::fflush(stdout);
            (checked.passed ? passed : failed)++;
        });
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed > 0 ? kCheckFailed : 0;
}

// Every level drawn as `level --picture` draws it, into DIR/modeM-levelL.png, and one contact
// sheet a mode, DIR/modeM.png.
int drawLevels(LevelRunOptions options, const std::filesystem::path& folder) {
    // Makes missing parent folders too, and accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    const std::vector<int> counts = levelCounts(options);
    options.autopilot = true;
    for (std::size_t m = 0; m < counts.size(); ++m) {
        options.mode = static_cast<int>(m) + 1;
        // Holds all pictures of one mode until its contact sheet is made, then lets them go before
        // the next mode.
        std::vector<Picture> pictures;
        for (int l = 1; l <= counts[m]; ++l) {
            options.level = l;
            LevelRun run(options);
            // Nothing is caught here: a level that cannot be played ends the whole drawing, and
            // the pictures written before it stay.
            const LevelReport report = run.play();
            pictures.push_back(drawLevelPicture(run.engine(), report, run.trace()));
            writePicture(pictures.back(), (folder / ("mode" + std::to_string(options.mode) +
                                                     "-level" + std::to_string(l) + ".png"))
                                              .string());
        }
        writePicture(contactSheet(pictures),
                     (folder / ("mode" + std::to_string(options.mode) + ".png")).string());
    }
    return 0;
}

// Measures every level's drive with the autopilot, one row per level; with a plot folder, also
// draws each mode's difficulty curve into DIR/modeM-difficulty.png (a level that could not be
// played stands as an empty bar).
int printStats(LevelRunOptions options, const std::filesystem::path& plotFolder) {
    const std::vector<int> counts = levelCounts(options);
    if (!plotFolder.empty()) std::filesystem::create_directories(plotFolder);
    options.autopilot = true;
    std::printf("%s\n", statsHeading().c_str());
    int unplayable = 0;
    for (std::size_t m = 0; m < counts.size(); ++m) {
        std::vector<LevelStats> curve;
        for (int l = 1; l <= counts[m]; ++l) {
            options.mode = static_cast<int>(m) + 1;
            options.level = l;
            // Added before measuring, so a level that throws keeps its default entry and the
            // places still match: level l is always entry l - 1, and five levels give five bars
            // even if the third fails.
            curve.emplace_back();
            try {
                const MeasuredLevel measured = measureLevel(options);
                curve.back() = measured.stats;
                std::printf("%s\n", statsRow(measured).c_str());
            } catch (const std::exception& e) {
                std::printf("%4d %5d  error: %s\n", options.mode, l, e.what());
                // Only levels that threw count towards the status; a level that was measured does
                // not, however its drive ended.
                ++unplayable;
            }
            std::fflush(stdout);
        }
        if (!plotFolder.empty())
            writePicture(
                drawDifficultyPlot(curve),
                (plotFolder / ("mode" + std::to_string(m + 1) + "-difficulty.png")).string());
    }
    return unplayable > 0 ? kCheckFailed : 0;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"carpark: a car driving and parking game"};
    // Exactly one subcommand must be given, which the dispatch at the end relies on.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("carpark ") + CARPARK_VERSION);
    // The manual page is made from this.
    app.set_help_all_flag("--help-all", "usage of carpark and of every subcommand");
    RunOptions options;
    // Stays unset when the option is missing, so a given seed of 1 can be told from none; the
    // other subcommands fill in kDefaultSeed themselves.
    std::optional<uint64_t> seed;  // play draws a fresh one when none is given
    std::string scenes, dataDir;
    std::string logLevel = "error";
    app.add_option("--data-dir", dataDir,
                   "where the saved game lives (scenarios: instead of a fresh folder)")
        ->check(kNotEmpty);
    app.add_option("--scenes", scenes,
                   "the folder of scene files and project.json (default: the installed game's, "
                   "else ./scenes)")
        ->check(kNotEmpty);
    app.add_option("--seed", seed, "seed of the random generator (default 1; play: fresh each run)")
        ->check(seedNumber());
    app.add_option("--fps", options.fps, "frames per second of the virtual clock")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    bool window = false, headless = false;
    auto* windowFlag =
        app.add_flag("--window", window, "show the run in a desktop window (the default of play)");
    app.add_flag("--headless", headless, "draw nothing, even for play")->excludes(windowFlag);
    std::optional<std::filesystem::path> record;
    app.add_option("--record", record,
                   "play in a window: record the session into FILE (default: a new file in the "
                   "data folder's recordings)")
        ->check(kNotEmpty);
    app.add_option("--log-level", logLevel, "log lines written to stderr")
        ->check(CLI::IsMember({"quiet", "error", "debug"}))
        ->capture_default_str();

    auto* play = app.add_subcommand("play",
                                    "play the next level through the menu (in a window when a "
                                    "display is there, else headless with the autopilot)");
    auto* level = app.add_subcommand("level", "play one level with a fresh store");
    LevelRunOptions levelOptions;
    std::string picture;
    level->add_option("--mode", levelOptions.mode, "the mode, from 1")
        ->required()
        ->check(wholeNumber("mode", 1, kModes));
    level->add_option("--level", levelOptions.level, "the level of the mode, from 1")
        ->required()
        ->check(wholeNumber("level", 1, std::numeric_limits<int>::max()));
    level->add_flag("--autopilot", levelOptions.autopilot,
                    "drive the level's route (else the car stands)");
    level->add_option("--picture", picture, "draw the level from above into this PNG file")
        ->check(kNotEmpty);
    auto* levels = app.add_subcommand("levels", "list the modes and their levels");
    bool checkAll = false;
    levels->add_flag("--check", checkAll, "drive every level with the autopilot and report each");
    int jobs = defaultJobs();
    levels->add_option("-j,--jobs", jobs, "levels checked at once (default: the core count)")
        ->check(CLI::PositiveNumber);
    bool stats = false;
    // CLI11 looks up a name given to excludes or needs among the options already added, so --check
    // must be added above this, and --stats above --plot.
    levels->add_flag("--stats", stats, "measure every level's drive with the autopilot")
        ->excludes("--check");
    std::string plotFolder;
    levels
        ->add_option(
            "--plot", plotFolder,
            "with --stats: draw each mode's difficulty curve into DIR/modeM-difficulty.png")
        ->needs("--stats")
        ->check(kNotEmpty);
    std::string pictureFolder;
    levels
        ->add_option("--picture", pictureFolder,
                     "draw every level into DIR, and a contact sheet of each mode's levels")
        ->excludes("--check")
        ->excludes("--stats");
    auto* run = app.add_subcommand("run", "run scenario scripts");
    std::vector<std::string> scripts;
    run->add_option("SCRIPT", scripts, "scenario files")->required();
    auto* scenesCommand = app.add_subcommand("scenes", "list the scenes of the build list");
    bool check = false;
    scenesCommand->add_flag("--check", check, "load every scene and report every load error");
    auto* screensCommand = app.add_subcommand("screens", "check the layout of every screen");
    bool checkLayouts = false;
    // Being required, the flag is known to be set once parsing succeeds, so checkLayouts is not
    // read again.
    screensCommand->add_flag("--check", checkLayouts, "visit every screen and report its faults")
        ->required();
    std::vector<std::string> sizes;
    screensCommand
        ->add_option("--size", sizes,
                     "a window size WxH to check at (default: 1280x720, 720x1280, 2400x1080, "
                     "1080x2400 and 800x600)")
        ->check(screenSize());
    auto* shots = app.add_subcommand("shots", "photograph every screen and panel");
    std::string shotFolder;
    shots->add_option("DIR", shotFolder, "the folder the photographs go to")
        ->required()
        ->check(kNotEmpty);
    std::vector<std::string> shotSizes;
    shots
        ->add_option("--size", shotSizes,
                     "a window size WxH to photograph at (default: those of screens --check)")
        ->check(screenSize());
    auto* config = app.add_subcommand("config", "check a remote configuration document");
    std::string document, target;
    config->add_option("--check", document, "the document file")->required();
    config->add_option("--target", target, "the object the document overwrites")
        ->required()
        ->check(CLI::IsMember({"OfflineAdsData", "AdsDataManager", "GameTunner"}));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive as ParseError; exit() prints their text and gives
        // 0. Its various codes for real mistakes are folded into the single status 2.
        return app.exit(e) == 0 ? 0 : kUsageOrLoadError;
    }
    logger().setLevel(logLevel == "quiet"   ? LogLevel::quiet
                      : logLevel == "debug" ? LogLevel::debug
                                            : LogLevel::error);

    options.dataDir = dataDir;
    try {
        // Comes before the scenes are looked for, so a document can be checked where there is no
        // scenes folder.
        if (config->parsed()) return checkConfigDocument(document, target, std::cout);
        options.scenes = findScenes(scenes);
        // Returns before a front end is opened, so --window and --headless have no effect on
        // shots.
        if (shots->parsed()) {
            options.seed = seed.value_or(kDefaultSeed);
            return takeShots(options, shotFolder, sizesOf(shotSizes), std::cout);
        }
        // The two flags exclude each other, so the order of these tests does not matter; with
        // neither, the choice is left to openFrontEndFor.
        options.display = window     ? Display::window
                          : headless ? Display::headless
                                     : Display::automatic;
        const std::unique_ptr<FrontEnd> shown =
            openFrontEndFor(options.display, play->parsed(), options.scenes);
        // A borrowed pointer, null when no front end was opened. `shown` owns the object and
        // outlives the runs below.
        options.frontEnd = shown.get();
        // Wrapped in a lambda so that each branch can return its status and still pass through
        // endShownProcess below.
        const int status = [&] {
            // Play receives the optional seed itself, before the default is filled in, so it can
            // tell that none was given.
            if (play->parsed())
                return shown ? playInWindow(options, seed, *shown, record) : runPlay(options, seed);
            options.seed = seed.value_or(kDefaultSeed);
            // Assigns only the RunOptions part, so the mode, level and autopilot parsed into
            // levelOptions survive. It must follow the lines that set the scenes, display, front
            // end and seed, or the levels would miss them.
            static_cast<RunOptions&>(levelOptions) = options;
            // The hook goes into levelOptions alone, so level and levels get it, while scenes and
            // screens, which are given options, do not.
            if (shown && !run->parsed())
                levelOptions.beforeShownFrame = watchedFrames(*shown, options.fps);
            if (level->parsed()) return playLevel(levelOptions, picture);
            if (levels->parsed()) {
                // Each level in a store of its own, in memory, as it ships: runs side by side
                // share nothing, and the saved game is neither read nor changed.
                levelOptions.dataDir.clear();
                // --stats excludes --check and --picture, and --picture excludes --check, so at
                // most one of these forms is asked for. With none, checkLevels only lists the
                // counts.
                if (stats) return printStats(levelOptions, plotFolder);
                if (!pictureFolder.empty()) return drawLevels(levelOptions, pictureFolder);
                return checkLevels(levelOptions, checkAll, jobs);
            }
            if (scenesCommand->parsed()) return showScenes(options, check);
            if (screensCommand->parsed()) return checkScreens(options, sizesOf(sizes), std::cout);
            // One subcommand is certain to be given and the others have returned by now, so this
            // one is run.
            return runScripts(scripts, options);
        }();
        if (shown) endShownProcess(status);
        return status;
    } catch (const std::exception& e) {
        // Whatever was thrown after parsing and not caught by a helper becomes one line on stderr
        // and status 2.
        std::cerr << "carpark: " << e.what() << "\n";
        return kUsageOrLoadError;
    }
}

}  // namespace carpark
