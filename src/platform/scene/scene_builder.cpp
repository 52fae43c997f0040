/*
 * Makes the scene's object tree first, from a ScenePlan when there is one and from the JSON nodes
 * otherwise, and queues components in pending_ on the way. The queue is then worked through: field
 * values are converted and assigned, with the builder itself as the context that looks up paths,
 * components and look names, and anchor_ holding the start of relative paths meanwhile. Faults
 * gather in errors_, and build() decides at the end between bringing the roots to life and
 * destroying them. Nothing is cleared between calls, so one builder serves one build.
 */
#include "scene/scene_builder.h"

#include "core/type_registry.h"
#include "scene/expanded_scene.h"

namespace carpark {

namespace {
// Counts the object itself and its ancestors: null gives 0, a top object 1. A parent that gives 64
// has reached kMaxObjectDepth and takes no child.
int depthOf(const SceneObject* object) {
    int depth = 0;
    for (; object; object = object->parent()) ++depth;
    return depth;
}

}  // namespace

void SceneBuilder::build(const std::string& file, bool bringToLife) {
    try {
        const json& scene = files_.read(file);
        checkKeys(scene, {"objects"}, "scene");
        // Held in a member because the queued entries point into the plan until their fields are
        // read.
        plan_ = scenePlan(files_, file);
        if (plan_)
            for (const auto& root : plan_->roots)
                roots_.push_back(&buildPlanned(root, nullptr, nullptr));
        else
            for (const auto& node : listAt(scene, "objects"))
                if (SceneObject* root = buildObject(node, nullptr, nullptr, file, 0))
                    roots_.push_back(root);
    } catch (const SceneError& e) {
        // A SceneError from reading the file goes in as it is, while a ConversionError does not
        // know the file and gets its name in front. Either way the objects made so far still have
        // their fields read below, so one build reports more faults.
        errors_.push_back(e.what());
    } catch (const ConversionError& e) {
        fail(file, e.what());
    }
    for (const auto& pending : pending_)
        pending.plan ? readPlannedFields(pending) : readFields(pending);
    // Runs only on a scene without faults, since the data files to read depend on component fields
    // that must have been assigned.
    if (errors_.empty() && !bringToLife) checkFiles();
    // A faulty build and a mere check both end here with the roots destroyed; a check without
    // faults returns quietly, the rest throws the errors joined one to a line.
    if (!errors_.empty() || !bringToLife) {
        for (SceneObject* root : roots_) engine_.destroy(*root);
        if (errors_.empty()) return;
        std::string message;
        for (const auto& e : errors_) message += (message.empty() ? "" : "\n") + e;
        throw SceneError(message);
    }
    for (SceneObject* root : roots_) engine_.bringToLife(*root);
}

// Returns null when the node's object could not be made or finished, with the fault already
// recorded, so the caller goes on with the next node. The depth counts descriptions opened through
// "use", not nesting of objects: children get the same depth as their parent.
SceneObject* SceneBuilder::buildObject(const json& node, SceneObject* parent, SceneObject* anchor,
                                       const std::string& file, int depth, bool startsInstance) {
    if (overLimit_) return nullptr;
    // A fault names the object by its path once it is made, before by its node: only a fault
    // pays for the name.
    std::string where;
    auto place = [&] {
        return !where.empty()
                   ? where
                   : file + ": " + (parent ? parent->path() : "") + "/" + nodeName(files_, node);
    };
    const bool uses = node.is_object() && node.contains("use");  // counted once expanded
    // A "use" node is left out of the count because its expansion comes back through this function
    // as a plain node: a description used three times counts as three objects. The 10000th object
    // is still made, the 10001st is not.
    if ((!uses && ++objectCount_ > kMaxObjects) || depthOf(parent) >= kMaxObjectDepth) {
        // Stays set, so every later call returns at its first line and the limit is reported once
        // instead of for each remaining node.
        overLimit_ = true;
        fail(place(),
             objectCount_ > kMaxObjects
                 ? "the scene builds more than " + std::to_string(kMaxObjects) + " objects"
                 : "objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
        return nullptr;
    }
    try {
        if (uses) {
            // A deque keeps its elements in place as it grows, which matters because pending_
            // holds pointers to the "fields" inside earlier expansions. A vector would move them.
            const json& expanded = expansions_.emplace_back(files_.expand(node, depth));
            // The chain grows with each description: "a.json" using "shared/b.json" gives "a.json
            // > shared/b.json", which then names the faults of everything inside it.
            std::string from = file + " > " + node["use"].get<std::string>();
            return buildObject(expanded, parent, nullptr, from, depth + 1, true);
        }
        // Keys and name are checked before createObject, so a misspelt key leaves no object
        // behind.
        checkKeys(node, kObjectKeys, "object");
        if (!node.contains("name")) throw ConversionError("an object needs a \"name\"");
        SceneObject& object =
            engine_.createObject(Codec<std::string>::read(node["name"]), parent, true);
        where = file + ": " + object.path();
        // The top of a description becomes the anchor for everything below it, until a nested
        // "use" starts an anchor of its own. In the scene file itself it stays null.
        SceneObject* instanceRoot = startsInstance ? &object : anchor;
        // This call and addComponent record their own conversion faults and return, so a bad tag
        // or component does not keep the children from being built and checked.
        readObjectProperties(node, object, where);
        for (const auto& c : listAt(node, "components"))
            addComponent(c, object, instanceRoot, where);
        for (const auto& child : listAt(node, "children"))
            buildObject(child, &object, instanceRoot, file, depth);
        return &object;
    } catch (const SceneError& e) {
        // Reached by a failed expansion too, whose error names the description; the place in front
        // tells which node used it.
        fail(place(), e.what());
    } catch (const ConversionError& e) {
        fail(place(), e.what());
    }
    return nullptr;
}

// Keys that are absent leave the new object's own values alone. The first bad value ends the
// reading for this object, so later ones go unreported until it is corrected.
void SceneBuilder::readObjectProperties(const json& node, SceneObject& object,
                                        const std::string& where) {
    try {
        if (node.contains("tag")) object.setTag(Codec<std::string>::read(node["tag"]));
        if (node.contains("layer")) object.setLayer(Codec<int>::read(node["layer"]));
        if (node.contains("active")) object.setSwitchedOn(Codec<bool>::read(node["active"]));
        if (auto it = node.find("transform"); it != node.end()) {
            checkKeys(*it, kTransformKeys, "transform");
            Transform& t = object.transform();
            if (it->contains("position")) t.setLocalPosition(Codec<Vec3>::read((*it)["position"]));
            if (it->contains("rotation"))
                t.setLocalEulerAngles(Codec<Vec3>::read((*it)["rotation"]));
            if (it->contains("scale")) t.setLocalScale(Codec<Vec3>::read((*it)["scale"]));
        }
    } catch (const ConversionError& e) {
        fail(where, e.what());
    }
}

// Adds the component at once but only queues its fields, as they may refer to objects not made
// yet. A fault in "enabled" or "fields" comes after the component is added and before it is
// queued, so its fields are then not read.
void SceneBuilder::addComponent(const json& node, SceneObject& object, SceneObject* anchor,
                                const std::string& where) {
    try {
        checkKeys(node, kComponentKeys, "component");
        if (!node.contains("type")) throw ConversionError("a component needs a \"type\"");
        std::string typeName = Codec<std::string>::read(node["type"]);
        const ComponentType* type = TypeRegistry::instance().byName(typeName);
        if (!type) throw ConversionError("unknown component type \"" + typeName + "\"");
        if (!type->create) throw ConversionError("component type \"" + typeName + "\" is abstract");
        Component& component = object.addComponent(*type);
        if (node.contains("enabled")) component.setEnabled(Codec<bool>::read(node["enabled"]));
        // Static because the queue keeps a pointer to it after this function returns.
        static const json noFields = json::object();
        auto fields = node.find("fields");
        const json& written = fields == node.end() ? noFields : *fields;
        if (!written.is_object()) conversionFailure("\"fields\" as an object", written);
        pending_.push_back({&component, &written, nullptr, anchor, where + " (" + typeName + ")"});
    } catch (const ConversionError& e) {
        fail(where, e.what());
    }
}

// The planned scene passed every check the other path makes: what is left is to make.
SceneObject& SceneBuilder::buildPlanned(const ObjectPlan& plan, SceneObject* parent,
                                        SceneObject* anchor) {
    // Nothing is counted or converted here, and an empty optional means the key was not written,
    // so the object keeps its own value.
    SceneObject& object = engine_.createObject(plan.name, parent, true);
    SceneObject* instanceRoot = plan.startsInstance ? &object : anchor;
    if (plan.tag) object.setTag(*plan.tag);
    if (plan.layer) object.setLayer(*plan.layer);
    if (plan.active) object.setSwitchedOn(*plan.active);
    Transform& t = object.transform();
    if (plan.position) t.setLocalPosition(*plan.position);
    if (plan.rotation) t.setLocalEulerAngles(*plan.rotation);
    if (plan.scale) t.setLocalScale(*plan.scale);
    for (const ComponentPlan& c : plan.components) {
        Component& component = object.addComponent(*c.type);
        if (c.enabled) component.setEnabled(*c.enabled);
        // Both pointers lead into the plan, which plan_ keeps alive. The source stays empty,
        // sparing a string for each component that reads without fault.
        pending_.push_back({&component, nullptr, &c, instanceRoot, "", &plan.file});
    }
    for (const ObjectPlan& child : plan.children) buildPlanned(child, &object, instanceRoot);
    return object;
}

// A planned component's name is put together on demand, as in "a.json > shared/b.json: /Lot/Car
// (T)".
std::string SceneBuilder::sourceOf(const PendingFields& pending) const {
    if (!pending.plan) return pending.source;
    return *pending.file + ": " + pending.component->object().path() + " (" +
           pending.plan->typeName + ")";
}

// As prepareFields does: every value converted before any is assigned, the first fault the
// only one reported.
void SceneBuilder::readPlannedFields(const PendingFields& pending) {
    std::vector<Assignment> resolved;  // the values converted for this build alone
    // byPath reads the anchor while the values are converted, so it is set before the first one
    // and reset on both ways out. Left set, it would redirect relative paths looked up later.
    anchor_ = pending.anchor;
    try {
        for (const FieldPlan& f : pending.plan->fields) {
            if (f.ready) continue;
            try {
                resolved.push_back(f.field->prepare(*f.written, this));
            } catch (const ConversionError& e) {
                throw ConversionError("field \"" + f.field->name + "\": " + e.what());
            }
        }
    } catch (const ConversionError& e) {
        anchor_ = nullptr;
        return fail(sourceOf(pending), e.what());
    }
    anchor_ = nullptr;
    // The resolved values lie in table order without the ready ones, so one iterator keeps step.
    // With A and C ready, resolved holds B and D, and the loop assigns A, B, C, D.
    auto next = resolved.begin();
    void* owner = static_cast<void*>(pending.component);
    for (const FieldPlan& f : pending.plan->fields) {
        if (f.ready)
            f.ready(owner);
        else
            (*next++)(owner);
    }
}

// Reports each key that is unknown or not for scenes, not just the first, and then assigns nothing
// to this component.
void SceneBuilder::readFields(const PendingFields& pending) {
    const ComponentType& type = pending.component->type();
    bool known = true;
    for (const auto& [key, value] : pending.fields->items()) {
        const FieldInfo* f = type.field(key);
        if (!f)
            fail(pending.source, "unknown field \"" + key + "\"");
        else if (!f->inData())
            fail(pending.source, "field \"" + key + "\" is not set by scenes");
        known = known && f && f->inData();
    }
    if (!known) return;
    anchor_ = pending.anchor;
    try {
        // The conversion runs first and returns one assignment, which is applied to the component
        // at once; a value that fails throws before that.
        prepareFields(type.fields, *pending.fields, this)(static_cast<void*>(pending.component));
    } catch (const ConversionError& e) {
        fail(pending.source, e.what());
    }
    anchor_ = nullptr;
}

// Catches any standard exception for each component by itself, so one broken data file does not
// hide the faults of the next component.
void SceneBuilder::checkFiles() {
    for (const auto& pending : pending_) {
        const ComponentType& type = pending.component->type();
        if (!type.checkFiles) continue;
        try {
            type.checkFiles(*pending.component, files_);
        } catch (const std::exception& e) {
            fail(sourceOf(pending), e.what());
        }
    }
}

// Returns null when nothing matches. Without an anchor a relative path is read from the top, so
// "B/C" becomes "/B/C"; with one, "./B" and "B" both mean B under the anchor.
SceneObject* SceneBuilder::byPath(const std::string& path) const {
    if (!path.starts_with('/')) {
        if (!anchor_) return byPath("/" + path);
        return path == "." ? anchor_
                           : anchor_->find(path.starts_with("./") ? path.substr(2) : path);
    }
    std::string rest = path.substr(1);
    auto slash = rest.find('/');
    std::string rootName = rest.substr(0, slash);
    // For "/Lot/Car/Wheel" the root name is "Lot" and "Car/Wheel" is searched below it. Top
    // objects may share a name, so a miss under one goes on to the next, and the engine is asked
    // only after the scene's own roots.
    for (SceneObject* root : roots_) {
        if (root->name() != rootName) continue;
        if (slash == std::string::npos) return root;
        if (SceneObject* found = root->find(rest.substr(slash + 1))) return found;
    }
    return engine_.findByPath(path);
}

// Never returns null: a path that leads nowhere throws, which the field being read turns into its
// fault.
SceneObject* SceneBuilder::object(const json& value) const {
    if (!value.is_string()) conversionFailure("an object path", value);
    SceneObject* found = byPath(value.get<std::string>());
    if (!found) throw ConversionError("no object at \"" + value.get<std::string>() + "\"");
    return found;
}

Component* SceneBuilder::component(const json& value, const ComponentType* type) const {
    if (value.is_object()) {
        if (!value.contains("type") || !value["type"].is_string())
            conversionFailure("{\"object\": path, \"type\": name}", value);
        std::string typeName = value["type"].get<std::string>();
        const ComponentType* named = TypeRegistry::instance().byName(typeName);
        if (!named) throw ConversionError("unknown component type \"" + typeName + "\"");
        // The named type may be the field's type or one derived from it; anything else would hand
        // the field a component it cannot hold.
        if (type && !named->isA(*type)) throw ConversionError(typeName + " is not a " + type->name);
        // Without an object the type must have exactly one instance: none and two both fail, and
        // the message gives the number found.
        if (!value.contains("object")) {
            auto live = instancesOf(*named);
            if (live.size() != 1)
                throw ConversionError(std::to_string(live.size()) + " instances of " + typeName +
                                      ", not one");
            return live.front();
        }
        SceneObject* on = object(value["object"]);
        if (Component* c = on->component(*named)) return c;
        throw ConversionError("no " + typeName + " on " + on->path());
    }
    SceneObject* on = object(value);
    if (type) {
        if (Component* c = on->component(*type)) return c;
        throw ConversionError("no " + type->name + " on " + on->path());
    }
    // With no type to go by, the choice is clear only when the object has a single component.
    if (on->components().size() != 1)
        throw ConversionError(on->path() + " has " + std::to_string(on->components().size()) +
                              " components: name the type with {\"object\", \"type\"}");
    return on->components().front().get();
}

const json& SceneBuilder::lookValue(const std::string& table, const std::string& name) const {
    return lookValueIn(files_, table, name);
}

const json& SceneBuilder::lookValueIn(SceneFiles& files, const std::string& table,
                                      const std::string& name) {
    // The return type is spelled out so that the lambda hands back a reference. Returning a copy
    // would leave the value returned at the end pointing into a local that is gone.
    const json& look = [&]() -> const json& {
        try {
            return files.read(kLookFile);
        } catch (const SceneError& e) {
            // The field readers catch only ConversionError; a SceneError would pass them and leave
            // build() before the roots are destroyed and the collected errors thrown.
            throw ConversionError(e.what());  // the field that named it reports it
        }
    }();
    // On JSON that is not an object find gives end(), so a look file of the wrong shape gets this
    // same error.
    auto entries = look.find(table);
    if (entries == look.end() || !entries->is_object())
        throw ConversionError(std::string(kLookFile) + " has no \"" + table + "\" object");
    auto value = entries->find(name);
    if (value == entries->end())
        throw ConversionError("no \"" + name + "\" in the " + table + " of " + kLookFile);
    return *value;
}

// Walks the scene being built besides asking for live instances, so a reference by type alone can
// find a component of the same scene. Derived types count as instances too.
std::vector<Component*> SceneBuilder::instancesOf(const ComponentType& type) const {
    std::vector<Component*> found = liveInstances(type);
    std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
        for (const auto& c : o.components())
            if (c->type().isA(type)) found.push_back(c.get());
        for (const SceneObject* child : o.children()) collect(*child);
    };
    for (SceneObject* root : roots_) collect(*root);
    return found;
}

}  // namespace carpark
