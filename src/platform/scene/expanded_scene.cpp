/*
 * Turns a scene file into a checked plan of its objects and keeps it for later calls. expandWhole
 * copies the file's objects, lets Expansion replace each use by what it expands to, then has
 * Planner check and convert the result; a scene refused on the way gives null. scenePlan keeps
 * finished plans by path for the whole process and hands one out again while stillCurrent finds
 * its source files unchanged.
 */
#include "scene/expanded_scene.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/type_registry.h"
#include "scene/scene_builder.h"
#include "types/codec.h"

namespace carpark {

namespace {

struct ExpandedScene {
    ScenePlan plan;
    // Every file read to expand it, as parsed then: held, so a newer parse is a new address.
    std::vector<std::pair<std::string, std::shared_ptr<const json>>> sources;
};

// Compares addresses, not contents: a file parsed again with the same text counts as changed, and
// so does one that can no longer be read.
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
        // nesting counts parent-to-child levels from 0 at a root, while depth counts uses inside
        // uses. On false the node may be half expanded, so the caller has to drop the whole scene.
        if (!node.is_object() || nesting >= SceneBuilder::kMaxObjectDepth) return false;
        if (node.contains("use")) {
            // The wrapper keeps the use beside its result, because Planner tells from it where an
            // instance starts. It is built from node, so node is replaced only at the end.
            json wrapper = {{"use", node["use"]},
                            {"name", nodeName(files_, node)},
                            {"expanded", files_.expand(node, depth)}};
            if (!expand(wrapper["expanded"], depth + 1, nesting)) return false;
            node = std::move(wrapper);
            return true;
        }
        // One count runs through all roots. A wrapper returns above and is not counted: a use that
        // expands to an object with two children adds 3.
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

// Plain values need no scene but the look; whatever asks for the scene's objects is not plain.
class LookOnly : public ReadContext {
public:
    explicit LookOnly(SceneFiles& files) : files_(files) {}
    SceneObject* object(const json&) const override { throw ConversionError("not plain"); }
    Component* component(const json&, const ComponentType*) const override {
        throw ConversionError("not plain");
    }
    const json& lookValue(const std::string& table, const std::string& name) const override {
        return SceneBuilder::lookValueIn(files_, table, name);
    }

private:
    SceneFiles& files_;
};

// The builder's checks, in its order; any fault throws, and the scene gets no plan.
class Planner {
public:
    explicit Planner(SceneFiles& files) : look_(files) {}

    ObjectPlan object(const json& node, const std::string& file, bool startsInstance = false) {
        // Each use extends the file label: a door used in level.json gives "level.json > door",
        // which its children inherit. Of the instance's own objects, the top one is marked as its
        // start.
        if (node.contains("use"))
            return object(node["expanded"], file + " > " + node["use"].get<std::string>(), true);
        checkKeys(node, kObjectKeys, "object");
        if (!node.contains("name")) throw ConversionError("no name");
        ObjectPlan plan;
        plan.name = Codec<std::string>::read(node["name"]);
        plan.file = file;
        plan.startsInstance = startsInstance;
        if (node.contains("tag")) plan.tag = Codec<std::string>::read(node["tag"]);
        if (node.contains("layer")) plan.layer = Codec<int>::read(node["layer"]);
        if (node.contains("active")) plan.active = Codec<bool>::read(node["active"]);
        if (auto it = node.find("transform"); it != node.end()) {
            checkKeys(*it, kTransformKeys, "transform");
            if (it->contains("position")) plan.position = Codec<Vec3>::read((*it)["position"]);
            if (it->contains("rotation")) plan.rotation = Codec<Vec3>::read((*it)["rotation"]);
            if (it->contains("scale")) plan.scale = Codec<Vec3>::read((*it)["scale"]);
        }
        for (const auto& c : listAt(node, "components")) plan.components.push_back(component(c));
        for (const auto& child : listAt(node, "children"))
            plan.children.push_back(object(child, file));
        return plan;
    }

private:
    ComponentPlan component(const json& node) {
        checkKeys(node, kComponentKeys, "component");
        if (!node.contains("type")) throw ConversionError("no type");
        ComponentPlan plan;
        plan.typeName = Codec<std::string>::read(node["type"]);
        plan.type = TypeRegistry::instance().byName(plan.typeName);
        if (!plan.type || !plan.type->create) throw ConversionError("no such type");
        if (node.contains("enabled")) plan.enabled = Codec<bool>::read(node["enabled"]);
        auto written = node.find("fields");
        if (written == node.end()) return plan;
        if (!written->is_object()) throw ConversionError("fields");
        for (const auto& [key, value] : written->items()) {
            const FieldInfo* f = plan.type->field(key);
            if (!f || !f->inData()) throw ConversionError("field");
        }
        // Goes by the type's own list, so the order of the planned fields does not depend on the
        // order of keys in the file.
        for (const FieldInfo& f : plan.type->fields) {
            auto it = written->find(f.name);
            if (!f.inData() || it == written->end()) continue;
            // The plan points at the value inside the expanded JSON. A plain value is converted
            // now; another gets an empty Assignment.
            plan.fields.push_back({&f, &*it, f.plainValue ? f.prepare(*it, &look_) : Assignment()});
        }
        return plan;
    }

    LookOnly look_;
};

std::shared_ptr<const ExpandedScene> expandWhole(SceneFiles& files, const std::string& file) {
    try {
        const json& scene = files.read(file);
        auto objects = scene.find("objects");  // end() when the scene is not an object
        if (objects == scene.end() || !objects->is_array()) return nullptr;
        auto expanded = std::make_shared<ExpandedScene>();
        json& expandedObjects = expanded->plan.objects;
        expandedObjects = *objects;
        Expansion expansion(files);
        for (json& node : expandedObjects)
            if (!expansion.expand(node, 0, 0)) return nullptr;
        // Planning stores pointers into this JSON, so it begins only when expansion has finished
        // rewriting nodes.
        Planner planner(files);
        for (const json& node : expandedObjects)
            expanded->plan.roots.push_back(planner.object(node, file));
        // Taken after planning, so that files read for look values are listed as well.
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

std::shared_ptr<const ScenePlan> scenePlan(SceneFiles& files, const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ExpandedScene>> known;
    const std::string key = (files.folder() / file).string();
    std::shared_ptr<const ExpandedScene> scene;
    {
        // The lock covers only the table, not the checking or expanding. Two threads may expand
        // the same scene at once; the later one replaces the entry, and a plan already handed out
        // lives on through its shared_ptr.
        std::lock_guard lock(mutex);
        scene = known[key];
    }
    if (!scene || !stillCurrent(files, *scene)) {
        scene = expandWhole(files, file);
        if (!scene) return nullptr;
        std::lock_guard lock(mutex);
        known[key] = scene;
    }
    // Points at the plan but shares ownership of the whole ExpandedScene, so the JSON behind the
    // plan lives as long as the caller holds it.
    return {scene, &scene->plan};
}

}  // namespace carpark
