#include <CLI/CLI.hpp>

#include "demo.h"

int main(int argc, char** argv) {
    CLI::App app{"carpark: a car driving and parking game"};
    app.require_subcommand(1);
    carpark::RunOptions options;
    app.add_option("--data-dir", options.dataDir, "where the saved game lives");
    app.add_option("--seed", options.seed, "seed of the random generator");
    app.add_option("--fps", options.fps, "frames per second of the virtual clock")->check(CLI::Range(1, 1000));
    auto* play = app.add_subcommand("play", "play the game headless");
    CLI11_PARSE(app, argc, argv);
    if (play->parsed()) return carpark::runDemo(options);
    return 0;
}
