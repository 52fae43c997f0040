// The scenario command `screenshot FILE.png`: the frame as the open window shows it.
#include <fstream>

#include "desktop/window.h"
#include "scenario/scenario_registry.h"

namespace carpark {

namespace {
const bool registered = registerScenarioCommand("screenshot", [](ScenarioLine&,
                                                                 const ScenarioWords& w) {
    requireWords(w, 2, 2, "screenshot FILE.png");
    const Window* window = Window::current();
    if (!window) throw ReferenceError("screenshot needs a window: run with --window");
    const std::vector<uint8_t> png = encodePng(window->capture());
    std::ofstream file(w[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file) throw ReferenceError("cannot write the screenshot " + w[1]);
});
}  // namespace

}  // namespace carpark
