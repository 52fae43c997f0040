/*
 * Finds a mode's level file by its number and counts the levels in it.
 */
#include "level/mode_levels.h"

#include <filesystem>

#include "level/level_file.h"
#include "log/log.h"
#include "scene/scene_file.h"
#include "scene/scene_loader.h"

namespace carpark {

std::string levelFileOf(int mode) {
    return "levels/mode" + std::to_string(mode) + ".txt";
}

// No running loader, a mode below 1 or a missing file gives 0 without a message; an exception
// while reading is logged and also gives 0.
int levelCountOf(int mode) {
    const SceneLoader* loader = SceneLoader::running();
    if (!loader || mode < 1) return 0;
    const std::string file = levelFileOf(mode);
    if (!std::filesystem::is_regular_file(loader->folder() / file)) return 0;
    try {
        const SceneFiles files(loader->folder());
        return static_cast<int>(sharedLevelPlans(files.readText(file), file)->size());
    } catch (const std::exception& e) {
        logger().error(e.what());
        return 0;
    }
}

}  // namespace carpark
