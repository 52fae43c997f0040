/*
 * Keeps one node's place in the tree: its switch, its parent and its owned children and
 * components. Changes that can alter whether the node is active end in the tree's
 * refreshActivation, which runs the shown and hidden steps. Raw parent pointers lead up, while
 * ownership leads down through the children lists or the tree's roots.
 */
#include "core/scene_object.h"

#include <stdexcept>

#include "core/scene_tree.h"

namespace carpark {

SceneObject::SceneObject(SceneTree& tree, std::string name) : tree_(tree), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children and components go first, while this object is still whole.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

Engine& SceneObject::engine() const {
    return tree_.engine();
}

void SceneObject::setSwitchedOn(bool active) {
    if (switchedOn_ == active) return;
    switchedOn_ = active;
    tree_.refreshActivation(*this);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

SceneObject* SceneObject::childAt(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Walking up from the new parent also catches the object being its own parent; such a request
    // is ignored.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before detaching, as the world pose is worked out through the parent that is about to
    // change.
    Vec3 position = transform_.position();
    Quat rotation = transform_.rotation();
    auto self = tree_.detach(*this);
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        tree_.roots_.push_back(std::move(self));
    transform_.markMoved();
    if (keepWorldPose) {
        transform_.setPosition(position);
        transform_.setRotation(rotation);
    }
    tree_.refreshActivation(*this);
}

SceneObject* SceneObject::child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (at && !path.empty()) {
        auto slash = path.find('/');
        // For "a/b" the first pass steps to a and leaves "b"; an empty path gives this object
        // itself. Only the first child of a name is tried.
        at = at->child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
    return (parent_ ? parent_->path() : std::string()) + "/" + name_;
}

Component& SceneObject::addComponent(const ComponentType& type) {
    if (!type.create) throw std::logic_error("cannot add abstract component type " + type.name);
    auto component = type.create();
    component->object_ = this;
    component->type_ = &type;
    Component& added = *component;
    components_.push_back(std::move(component));
    // On an object still being built the component is only attached, so its fields can be filled
    // before bringToLife runs its create step.
    if (live_ && activeInTree_) tree_.activateComponent(added);
    return added;
}

Component* SceneObject::component(const ComponentType& type) const {
    for (const auto& c : components_)
        if (c->type().isA(type)) return c.get();
    return nullptr;
}

}  // namespace carpark
