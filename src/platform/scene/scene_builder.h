// Builds a scene file's objects into the engine. Objects and components are made first, in
// building mode, then every component's fields are read (so references may point anywhere in
// the scene), then the roots are brought to life. A broken file builds nothing: every error
// found is collected and thrown together as one SceneError, each naming file and object path.
//
// References: an object is a path; "/A/B" starts at the scene's top (the scene being built,
// then the objects kept across scenes), "B/C" or "." starts at the root of the description
// instance it was written in (the scene's top in a scene file). A component is
//   "path"                       the component of the field's type on that object,
//   {"object": path, "type": T}  the component of type T on that object,
//   {"type": T}                  the single live instance of T (an event finds it when invoked).
// Colours and text sizes may be written by their names in the look file (lookValue).
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "scene/expanded_scene.h"
#include "scene/scene_file.h"
#include "types/codec.h"

namespace carpark {

class SceneBuilder : public ReadContext {
public:
    // Bounds that keep a hostile or mistaken file (descriptions that use each other twice over
    // at every step, say) from taking minutes and gigabytes: beyond them the scene is broken.
    static constexpr int kMaxObjects = 10000;
    static constexpr int kMaxObjectDepth = 64;  // objects inside each other

    SceneBuilder(Engine& engine, SceneFiles& files) : engine_(engine), files_(files) {}

    // Builds the scene file `file` (relative to the folder). `bringToLife` false leaves the
    // objects in building mode and destroys them at once: a check of the file and of the data
    // files its components read (ComponentType::checkFiles).
    void build(const std::string& file, bool bringToLife = true);

    SceneObject* object(const json& value) const override;
    Component* component(const json& value, const ComponentType* type) const override;
    // From the look file, kLookFile: {"palette": {NAME: colour, ...}, "typeScale": {NAME:
    // interface units, ...}}, the one place the interface's colours and text sizes are written.
    const json& lookValue(const std::string& table, const std::string& name) const override;
    static constexpr const char* kLookFile = "shared/look.json";
    static const json& lookValueIn(SceneFiles& files, const std::string& table,
                                   const std::string& name);

private:
    struct PendingFields {
        Component* component;
        const json* fields;         // in a parse or an expansion, which outlive the build
        const ComponentPlan* plan;  // instead, in a planned scene
        SceneObject* anchor;        // root of the description instance the fields were written in
        std::string source;         // "file: /path (Type)"; for a planned one made on a fault
        const std::string* file = nullptr;  // the planned one's
    };

    // `startsInstance`: the node is the top of a description instance, the anchor of the
    // relative references written inside it.
    SceneObject* buildObject(const json& node, SceneObject* parent, SceneObject* anchor,
                             const std::string& file, int depth, bool startsInstance = false);
    SceneObject& buildPlanned(const ObjectPlan& plan, SceneObject* parent, SceneObject* anchor);
    void readObjectProperties(const json& node, SceneObject& object, const std::string& where);
    void addComponent(const json& node, SceneObject& object, SceneObject* anchor,
                      const std::string& where);
    void readFields(const PendingFields& pending);
    void readPlannedFields(const PendingFields& pending);
    std::string sourceOf(const PendingFields& pending) const;
    // In a check only: the data files components read when they are created.
    void checkFiles();
    SceneObject* byPath(const std::string& path) const;
    std::vector<Component*> instancesOf(const ComponentType& type) const;
    void fail(const std::string& where, const std::string& what) {
        errors_.push_back(where + ": " + what);
    }

    Engine& engine_;
    SceneFiles& files_;
    std::shared_ptr<const ScenePlan> plan_;  // null: descriptions are expanded as they come
    std::deque<json> expansions_;            // those, kept while their fields wait to be read
    std::vector<SceneObject*> roots_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> errors_;
    SceneObject* anchor_ = nullptr;  // while fields are read
    int objectCount_ = 0;
    bool overLimit_ = false;
};

}  // namespace carpark
