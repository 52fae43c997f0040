#include <CLI/CLI.hpp>

#include "core/engine.h"

int main(int argc, char** argv) {
    CLI::App app{"carpark: a car driving and parking game"};
    app.require_subcommand(1);
    app.add_subcommand("play", "play the game headless");
    CLI11_PARSE(app, argc, argv);
    carpark::Engine engine;
    engine.runFrame(1.0 / 60.0);
    return 0;
}
