// A scene object: a named node of the scene tree with a tag, a layer, its own active switch,
// a transform, ordered children and ordered components. Its tree owns root objects; every
// object owns its children and components.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/component_type.h"
#include "core/ref.h"
#include "core/transform.h"

namespace carpark {

class Engine;
class SceneTree;

class SceneObject : public Tracked {
public:
    SceneObject(SceneTree& tree, std::string name);
    ~SceneObject() override;

    Engine& engine() const;
    SceneTree& tree() const { return tree_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool switchedOn() const { return switchedOn_; }
    bool activeInTree() const { return activeInTree_; }
    // Runs the shown or hidden steps of this object's and its descendants' components before
    // it returns, in hierarchy order.
    void setSwitchedOn(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    SceneObject* root();
    std::vector<SceneObject*> children() const;
    std::size_t childCount() const { return children_.size(); }
    SceneObject* childAt(std::size_t index) const;
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    SceneObject* child(std::string_view name) const;
    // A descendant by a "a/b/c" path of child names.
    SceneObject* find(std::string_view path) const;
    // "/Root/Child" from the scene's top.
    std::string path() const;

    Component& addComponent(const ComponentType& type);
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(typeOf<T>()));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* component(const ComponentType& type) const;
    template <class T>
    T* component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // component<T>(), kept in `kept` and looked up again only once the kept one is gone or is
    // another object's, so that a frame need not search.
    template <class T>
    T* component(Ref<T>& kept) const {
        T* c = kept.get();
        if (!c || &c->object() != this) kept = c = component<T>();
        return c;
    }
    // This object and its descendants, depth first.
    template <class T>
    T* componentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree_) return nullptr;
        if (auto* t = component<T>()) return t;
        for (const auto& c : children_)
            if (auto* t = c->componentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void componentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInTree_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& c : children_) c->componentsInChildren(out, includeInactive);
    }

    bool survivesSceneChange() const { return survives_; }
    bool isDestroyPending() const { return destroyPending_; }
    // This object or one above it is destroyed at the end of the frame: its components get no
    // further shown, first-run, physics, frame or late steps.
    bool markedForDestruction() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (o->destroyPending_) return true;
        return false;
    }
    // False while a scene or a copy is still being built: no step has run yet.
    bool isLive() const { return live_; }

private:
    friend class SceneTree;

    SceneTree& tree_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool switchedOn_ = true;
    bool activeInTree_ = true;
    bool live_ = false;  // steps run; false while a scene or copy is still being built
    bool survives_ = false;
    bool destroyPending_ = false;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

inline uint64_t Transform::worldVersion() const {
    uint64_t version = stamp_;
    for (const SceneObject* o = owner_.parent(); o; o = o->parent())
        version = std::max(version, o->transform().stamp_);
    return version;
}

}  // namespace carpark
