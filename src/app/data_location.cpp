/*
 * Finds the folders a run reads from, starting from the executable's path or a folder the user
 * names. A scenes folder is recognised by its project.json, and the candidates are tried in a
 * fixed order until one qualifies.
 */
#include "data_location.h"

#include <stdexcept>
#include <system_error>

namespace carpark {

namespace fs = std::filesystem;

namespace {

bool isScenesFolder(const fs::path& folder) {
    // With an error code, a missing or unreadable folder counts as "no" instead of throwing, so
    // the search can go on.
    std::error_code error;
    return fs::is_regular_file(folder / "project.json", error);
}

// Absolute, so that the message says where the run looked whatever its current folder.
std::string shown(const fs::path& folder) {
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    return (error ? folder : absolute.lexically_normal()).string();
}

[[noreturn]] void noScenes(const std::string& where) {
    throw std::runtime_error("no scenes folder (a folder with project.json) at " + where +
                             ": point at one with --scenes DIR");
}

}  // namespace

fs::path runningExecutable() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable;
}

fs::path installedDataFolder(const fs::path& executable) {
    if (executable.empty()) return {};
    return (executable.parent_path() / CARPARK_DATA_FROM_BIN).lexically_normal();
}

fs::path findScenes(const std::string& given, const fs::path& executable) {
    if (!given.empty()) {
        // A folder that was asked for but does not qualify ends the search, so the run cannot
        // silently use other scenes.
        if (!isScenesFolder(given)) noScenes(shown(given));
        return given;
    }
    const fs::path installed = installedDataFolder(executable);
    if (!installed.empty() && isScenesFolder(installed / "scenes")) return installed / "scenes";
    const fs::path here = "scenes";
    if (isScenesFolder(here)) return here;
    noScenes(installed.empty() ? shown(here) : shown(installed / "scenes") + " or " + shown(here));
}

}  // namespace carpark
