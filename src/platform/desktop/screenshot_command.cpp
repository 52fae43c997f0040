// The scenario commands of a shown run: `screenshot FILE.png`, the frame as the open window
// shows it, and `window WIDTH HEIGHT`, which resizes the window as a player would.
#include <fstream>
#include <string>

#include "desktop/window.h"
#include "scenario/scenario_registry.h"

namespace carpark {

namespace {
// Turns a null current window into an error that names the command, so callers can use the
// reference unchecked.
Window& shownWindow(const std::string& command) {
    Window* window = Window::current();
    if (!window) throw ReferenceError(command + " needs a window: run with --window");
    return *window;
}

// stoi stops at the first character that is no digit, so the count it used is compared with the
// word's length: "640px" uses 3 of 5 and is refused. An empty word passes that comparison, 0
// against 0, and is refused because pixels is still 0.
int windowSide(const std::string& word) {
    std::size_t used = 0;
    int pixels = 0;
    try {
        pixels = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != word.size() || pixels < 64 || pixels > 4096)
        throw ReferenceError("window takes sizes from 64 to 4096 pixels, not \"" + word + "\"");
    return pixels;
}

// Initialising this constant is what registers the command. The 3 words required include the
// command's own name.
const bool resizeRegistered =
    registerScenarioCommand("window", [](ScenarioLine&, const ScenarioWords& w) {
        requireWords(w, 3, 3, "window WIDTH HEIGHT");
        Window& window = shownWindow("window");
        const int width = windowSide(w[1]), height = windowSide(w[2]);
        window.resize(width, height);
        // The resize is only a request, so the size is read back and a different one ends in an
        // error.
        if (window.width() != width || window.height() != height)
            throw ReferenceError("the window is " + std::to_string(window.width()) + " x " +
                                 std::to_string(window.height()) + ", not the size asked for");
    });

const bool registered = registerScenarioCommand("screenshot", [](ScenarioLine&,
                                                                 const ScenarioWords& w) {
    requireWords(w, 2, 2, "screenshot FILE.png");
    // Captured before the file is opened, so a run without a window leaves an existing file
    // untouched.
    const std::vector<uint8_t> png = encodePng(shownWindow("screenshot").capture());
    std::ofstream file(w[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file) throw ReferenceError("cannot write the screenshot " + w[1]);
});
}  // namespace

}  // namespace carpark
