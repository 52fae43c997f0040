/*
 * Locates the window's shared library, loads it and hands out the module description found under
 * its entry symbol. The path is worked out from the running executable, and the result is held for
 * the rest of the process.
 */
#include "desktop_loading.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "data_location.h"
#include "device/loaded_library.h"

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
    std::string why;
    void* module = loadLibrary(path.string(), why);
    if (!module) throw std::runtime_error("cannot load the window's module: " + why);
    const void* entry = findInLibrary(module, "carparkDesktopModule", why);
    if (!entry) throw std::runtime_error(path.string() + " is not the window's module: " + why);
    return static_cast<const DesktopModule*>(entry);
}
}  // namespace

const DesktopModule& desktopModule() {
    // A static local is initialised once, even with several threads calling. If load() throws, it
    // stays uninitialised and the next call tries again.
    static const DesktopModule& module = *load();
    return module;
}

}  // namespace carpark
