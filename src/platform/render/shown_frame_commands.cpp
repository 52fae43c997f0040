// The scenario commands of a shown run, on the drawing surface of the engine's front end:
// `screenshot FILE.png`, the frame as it shows it; `window WIDTH HEIGHT`, which resizes the window
// as a player would; `resized WIDTH HEIGHT`, a recorded session's window size; and `drawn /PATH`, a
// check that the frame shown last is not blank and shows the object's plain image in its colour
// where the layout puts it (inside its left edge, halfway up).
#include <cmath>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "frontend/drawing_surface.h"
#include "frontend/front_end.h"
#include "scenario/scenario_registry.h"
#include "ui/interface_layout.h"
#include "ui/toolkit.h"

namespace carpark {

namespace {
DrawingSurface& shownSurface(Engine& engine, const std::string& command) {
    DrawingSurface* surface = FrontEnd::of(engine).surface();
    if (!surface) throw ReferenceError(command + " needs a window: run with --window");
    return *surface;
}

int windowSide(const std::string& word, const char* command = "window", int lowest = 64,
               int highest = 4096) {
    std::size_t used = 0;
    int pixels = 0;
    try {
        pixels = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != word.size() || pixels < lowest || pixels > highest)
        throw ReferenceError(std::string(command) + " takes sizes from " + std::to_string(lowest) +
                             " to " + std::to_string(highest) + " pixels, not \"" + word + "\"");
    return pixels;
}

constexpr float kColourSlack = 0.06f;  // per channel, 0…1
constexpr int kInset = 4;  // pixels inside the image's left edge, halfway up: clear of its
                           // label and of its rounded corners

bool blank(const Picture& frame) {
    const Color first = frame.pixel(0, 0);
    for (int y = 0; y < frame.height; y += 7)
        for (int x = 0; x < frame.width; x += 7)
            if (frame.pixel(x, y) != first) return false;
    return true;
}

std::string described(Color c) {
    auto channel = [](float v) { return std::to_string(static_cast<int>(v * 255.0f + 0.5f)); };
    return channel(c.r) + "," + channel(c.g) + "," + channel(c.b);
}

void checkDrawn(ScenarioLine& line, const ScenarioWords& w) {
    requireWords(w, 2, 2, "drawn /PATH");
    Engine& engine = line.engine();
    const DrawingSurface& window = shownSurface(engine, "drawn");
    SceneObject* object = engine.findByPath(w[1]);
    if (!object || !object->activeInTree()) throw ReferenceError(w[1] + " is not shown");
    const Image* image = object->component<Image>();
    if (!image || !image->enabled() || !image->sprite.empty())
        throw ReferenceError(w[1] + " has no plain image to look for");
    const Picture frame = window.capture();
    if (blank(frame)) throw ReferenceError("the frame as shown is blank");
    for (const LaidOutElement& e : layOutInterface(engine, window.size())) {
        if (e.object != object) continue;
        if (image->color.a * image->drawnAlpha * e.alpha < 0.99f)
            throw ReferenceError(w[1] + " is see-through: its colour cannot be looked for");
        const int x = static_cast<int>(e.min.x) + kInset,
                  y = static_cast<int>((e.min.y + e.max.y) * 0.5f);
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
            throw ReferenceError(w[1] + " is laid out off the screen");
        const Color found = frame.pixel(x, y), wanted = image->color;
        if (std::abs(found.r - wanted.r) > kColourSlack ||
            std::abs(found.g - wanted.g) > kColourSlack ||
            std::abs(found.b - wanted.b) > kColourSlack)
            throw ReferenceError(w[1] + " is not drawn where the layout puts it: " +
                                 described(wanted) + " wanted at " + std::to_string(x) + "," +
                                 std::to_string(y) + ", " + described(found) + " found");
        return;
    }
    throw ReferenceError(w[1] + " is not laid out on a canvas");
}

}  // namespace

void registerShownFrameCommands() {
    registerScenarioCommand("drawn", checkDrawn);
    registerScenarioCommand("window", [](ScenarioLine& line, const ScenarioWords& w) {
        requireWords(w, 3, 3, "window WIDTH HEIGHT");
        DrawingSurface& window = shownSurface(line.engine(), "window");
        const int width = windowSide(w[1]), height = windowSide(w[2]);
        window.resize(width, height);
        if (window.width() != width || window.height() != height)
            throw ReferenceError("the window is " + std::to_string(window.width()) + " x " +
                                 std::to_string(window.height()) + ", not the size asked for");
    });
    // A recorded session's window size: taken on in a shown replay, nothing headless (what a
    // pointer hit is recorded with it).
    registerScenarioCommand("resized", [](ScenarioLine& line, const ScenarioWords& w) {
        requireWords(w, 3, 3, "resized WIDTH HEIGHT");
        const int width = windowSide(w[1], "resized", 1, 16384);
        const int height = windowSide(w[2], "resized", 1, 16384);
        if (DrawingSurface* surface = FrontEnd::of(line.engine()).surface())
            surface->resize(width, height);
    });
    registerScenarioCommand("screenshot", [](ScenarioLine& line, const ScenarioWords& w) {
        requireWords(w, 2, 2, "screenshot FILE.png");
        const std::vector<uint8_t> png =
            encodePng(shownSurface(line.engine(), "screenshot").capture());
        std::ofstream file(w[1], std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        if (!file) throw ReferenceError("cannot write the screenshot " + w[1]);
    });
}

}  // namespace carpark
