// A scene file's objects with every description they use expanded in place, made once a process
// and shared read-only by every engine and thread: expanding took most of a build's time, and
// every level builds the same scenes again. Each "use" node becomes
//   {"use": FILE, "name": the object's name, "expanded": the description with the overrides},
// which builds as the node itself would. Kept for as long as every file it came from reads the
// same; a scene that cannot be expanded whole (a broken file, a limit passed) has none, and its
// build expands node by node, reporting each fault where it lies.
#pragma once
#include <memory>
#include <string>

#include "scene/scene_file.h"

namespace carpark {

// The "objects" list of `file`, expanded, or null.
std::shared_ptr<const json> expandedObjects(SceneFiles& files, const std::string& file);

}  // namespace carpark
