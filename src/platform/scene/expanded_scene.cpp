#include "scene/expanded_scene.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "scene/scene_builder.h"
#include "types/codec.h"

namespace carpark {

namespace {

struct ExpandedScene {
    json objects;
    // Every file read to expand it, as parsed then: held, so a newer parse is a new address.
    std::vector<std::pair<std::string, std::shared_ptr<const json>>> sources;
};

bool stillCurrent(SceneFiles& files, const ExpandedScene& scene) {
    try {
        for (const auto& [file, parsed] : scene.sources)
            if (&files.read(file) != parsed.get()) return false;
    } catch (const SceneError&) {
        return false;
    }
    return true;
}

// The builder's own limits, so a hostile file stops here as early as it would there.
class Expansion {
public:
    explicit Expansion(SceneFiles& files) : files_(files) {}

    // False when the node cannot be expanded whole.
    bool expand(json& node, int depth, int nesting) {
        if (!node.is_object() || nesting >= SceneBuilder::kMaxObjectDepth) return false;
        if (node.contains("use")) {
            json wrapper = {{"use", node["use"]},
                            {"name", nodeName(files_, node)},
                            {"expanded", files_.expand(node, depth)}};
            if (!expand(wrapper["expanded"], depth + 1, nesting)) return false;
            node = std::move(wrapper);
            return true;
        }
        if (++objects_ > SceneBuilder::kMaxObjects) return false;
        auto children = node.find("children");
        if (children == node.end()) return true;
        if (!children->is_array()) return false;
        for (json& child : *children)
            if (!expand(child, depth, nesting + 1)) return false;
        return true;
    }

private:
    SceneFiles& files_;
    int objects_ = 0;
};

std::shared_ptr<const ExpandedScene> expandWhole(SceneFiles& files, const std::string& file) {
    try {
        const json& scene = files.read(file);
        auto objects = scene.find("objects");  // end() when the scene is not an object
        if (objects == scene.end() || !objects->is_array()) return nullptr;
        auto expanded = std::make_shared<ExpandedScene>();
        expanded->objects = *objects;
        Expansion expansion(files);
        for (json& node : expanded->objects)
            if (!expansion.expand(node, 0, 0)) return nullptr;
        for (const auto& [name, parsed] : files.parsed())
            expanded->sources.emplace_back(name, parsed);
        return expanded;
    } catch (const SceneError&) {
        return nullptr;
    } catch (const ConversionError&) {
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<const json> expandedObjects(SceneFiles& files, const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ExpandedScene>> known;
    const std::string key = (files.folder() / file).string();
    std::shared_ptr<const ExpandedScene> scene;
    {
        std::lock_guard lock(mutex);
        scene = known[key];
    }
    if (!scene || !stillCurrent(files, *scene)) {
        scene = expandWhole(files, file);
        if (!scene) return nullptr;
        std::lock_guard lock(mutex);
        known[key] = scene;
    }
    return {scene, &scene->objects};
}

}  // namespace carpark
