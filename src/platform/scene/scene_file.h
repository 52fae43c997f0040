// Scene files and shared descriptions: JSON files inside the scenes folder. A scene file is
// {"objects": [object, ...]}; a description file is one object. An object is
//   {"name", "tag", "layer", "active", "transform": {"position", "rotation" (degrees), "scale"},
//    "components": [{"type", "enabled", "fields": {...}}], "children": [object, ...]}
// or {"use": "shared/car.json", ...overrides}: the description with the overrides merged in.
// Overrides look like the object itself: plain keys replace, "transform" keys replace one by
// one, a component merges into the description's next unmatched component of its type (its
// fields key by key) or is added, a child merges into the next unmatched child of its name or
// is added.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "log/printable.h"
#include "types/field_info.h"

namespace carpark {

// A broken scene: the message names the file and the object path.
// The message shows odd bytes of outside text escaped (printable.h).
struct SceneError : std::runtime_error {
    explicit SceneError(const std::string& what) : std::runtime_error(printable(what)) {}
};

class SceneFiles {
public:
    explicit SceneFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }

    // Parsed and cached. `file` is relative to the folder and may not leave it, not even
    // through a symbolic link; it must be a regular file of at most kMaxFileBytes.
    const json& read(const std::string& file);
    // Every file read so far, by name, as parsed.
    const std::map<std::string, std::shared_ptr<const json>>& parsed() const { return cache_; }
    // A data file other than JSON (level maps, say), as text, under the same rule: the text
    // kept for every engine and thread while the file reads the same.
    std::shared_ptr<const std::string> readText(const std::string& file) const;
    // The description a "use" node names, with the node's overrides merged in. `depth` counts
    // the descriptions already being expanded around this one: past kMaxDepth the chain is too
    // long, and a description that uses itself through others is a cycle, named file by file.
    json expand(const json& useNode, int depth = 0);
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

private:
    struct Status;  // what finding the file learnt of it (scene_file.cpp)
    std::filesystem::path resolve(const std::string& file, Status& status) const;

    std::filesystem::path folder_;
    mutable std::filesystem::path realFolder_;  // found at the first file read, then kept
    std::map<std::string, std::shared_ptr<const json>> cache_;
    std::vector<std::string> expanding_;  // the descriptions being expanded, outermost first
};

// The name an object node will have, looking through "use"; empty when it has none.
std::string nodeName(SceneFiles& files, const json& node, int depth = 0);
json mergeOverrides(SceneFiles& files, json base, const json& overrides);

// The keys each part of an object may have; another key throws ConversionError, as does a part
// that is not a JSON object.
extern const std::set<std::string> kObjectKeys, kTransformKeys, kComponentKeys;
void checkKeys(const json& node, const std::set<std::string>& allowed, const char* what);
// The list at `key`, empty when there is none; throws ConversionError when it is no list.
const json& listAt(const json& node, const char* key);

}  // namespace carpark
