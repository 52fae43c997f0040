#include "desktop_loading.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "data_location.h"

namespace carpark {

namespace fs = std::filesystem;

namespace {
const char* const kModuleFile = "carpark-desktop.so";

fs::path modulePath() {
    const fs::path executable = runningExecutable();
    const fs::path beside = executable.parent_path() / kModuleFile;
    std::error_code error;
    if (executable.empty() || fs::exists(beside, error)) return beside;
    return (executable.parent_path() / CARPARK_MODULES_FROM_BIN / kModuleFile).lexically_normal();
}

const DesktopModule* load() {
    const fs::path path = modulePath();
    // Bound now, so that a module out of step with the executable fails here, saying so.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error("cannot load the window's module " + path.string() + ": " +
                                 dlerror());
    auto* entry = static_cast<const DesktopModule*>(dlsym(module, "carparkDesktopModule"));
    if (!entry) throw std::runtime_error(path.string() + " is not the window's module");
    return entry;  // kept loaded to the end of the process, as the front ends it made may be
}
}  // namespace

const DesktopModule& desktopModule() {
    static const DesktopModule& module = *load();
    return module;
}

}  // namespace carpark
