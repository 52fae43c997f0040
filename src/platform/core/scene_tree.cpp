/*
 * Owns the root objects and drives the life of their components. Creating or showing an object
 * leads to activateComponent, which runs the create step once, then the shown step, and queues the
 * first run; runStep then reaches only components that are shown and started. Destruction is
 * marked by destroy and carried out later by runDestruction. Steps may change the tree while it is
 * being walked, so the activation walks hold Ref snapshots, and the first-run queue and step lists
 * are walked by index.
 */
#include "core/scene_tree.h"

#include <algorithm>
#include <stdexcept>

#include "log/log.h"
#include "log/thread_context.h"
#include "types/codec.h"

namespace carpark {

namespace {
// The trees alive on this thread, oldest first; the newest is the current one, whatever order
// they are destroyed in.
thread_local std::vector<SceneTree*> liveTrees;

// Snapshots, so steps that add or remove components and children do not disturb the walk.
std::vector<Ref<Component>> componentRefs(const SceneObject& o) {
    std::vector<Ref<Component>> refs;
    for (const auto& c : o.components()) refs.emplace_back(c.get());
    return refs;
}
std::vector<Ref<SceneObject>> childRefs(const SceneObject& o) {
    std::vector<Ref<SceneObject>> refs;
    for (std::size_t i = 0; i < o.childCount(); ++i) refs.emplace_back(o.childAt(i));
    return refs;
}
}  // namespace

// Log lines carry the frame of the current tree's clock.
SceneTree::SceneTree(Engine& owner, const Clock& clock, RoutineScheduler& routines,
                     std::function<void(SceneObject&)> objectDestroyed)
    : owner_(owner),
      clock_(clock),
      routines_(routines),
      objectDestroyed_(std::move(objectDestroyed)) {
    liveTrees.push_back(this);
    logger().setFrameSource(&clock_.frame);
}

SceneTree::~SceneTree() {
    // Trees may end in another order than they began, so this removes by value and the log goes
    // back to the newest one left.
    std::erase(liveTrees, this);
    logger().setFrameSource(liveTrees.empty() ? nullptr : &liveTrees.back()->clock_.frame);
}

SceneTree& SceneTree::current() {
    if (const ThreadContext* borrowed = detail::borrowedContext()) return *borrowed->tree;
    if (liveTrees.empty()) throw std::logic_error("no engine is running");
    return *liveTrees.back();
}

bool SceneTree::hasCurrent() {
    if (const ThreadContext* borrowed = detail::borrowedContext()) return borrowed->tree;
    return !liveTrees.empty();
}

void SceneTree::clear() {
    // All roots get their last steps before the first is freed, so a destroy step can still reach
    // objects under other roots.
    for (auto& r : roots_) finalDestructionSteps(*r);
    roots_.clear();
}

// One component's exception is logged with its description and does not keep the others from their
// steps.
template <class Fn>
void SceneTree::guarded(Component& component, Fn&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        logger().exception(e.what(), component.describe());
    }
}

void SceneTree::runFirstRunSteps() {
    // Components shown by a first-run step start in the same pass.
    for (std::size_t i = 0; i < firstRunQueue_.size(); ++i) {
        Component* c = firstRunQueue_[i].get();
        // Hidden components are dropped here and queued again when next shown. One hidden and
        // shown again before its first run is in the queue twice, and started_ skips the second
        // entry.
        if (!c || c->started_ || !c->shown_ || retired(*c)) continue;
        c->started_ = true;
        guarded(*c, [c] { c->onFirstRun(); });
    }
    firstRunQueue_.clear();
}

void SceneTree::runStep(StepList list, void (Component::*step)()) {
    auto& components = stepLists_[list];
    // Counting by index allows the list to grow during a step; a component added then is passed
    // over, as it has not had its first run. Null entries are those forgotten since the last
    // compaction.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c && c->shown_ && c->started_ && !retired(*c)) guarded(*c, [c, step] { (c->*step)(); });
    }
}

void SceneTree::runDelayedCalls() {
    // Moved out first, so that a call scheduling another one adds to the member list and not to
    // the one being walked.
    auto calls = std::move(delayedCalls_);
    delayedCalls_.clear();
    std::vector<DelayedCall> waiting;
    for (auto& call : calls) {
        Component* target = call.target.get();
        if (!target) continue;
        // A call waits at least one frame: queued in frame 10 with a delay of 0, it is held for
        // the rest of frame 10 and runs in frame 11 at the earliest.
        if (call.queuedFrame >= clock_.frame || clock_.gameTime + Clock::kTimeEpsilon < call.due) {
            waiting.push_back(std::move(call));
            continue;
        }
        const OperationInfo* op = target->type().operation(call.name);
        if (!op) {
            logger().exception("no operation named \"" + call.name + "\" to call",
                               target->describe());
            continue;
        }
        guarded(*target, [&] { op->invoke(*target, {}); });
    }
    // Calls scheduled while these ran come after the ones still waiting.
    waiting.insert(waiting.end(), std::make_move_iterator(delayedCalls_.begin()),
                   std::make_move_iterator(delayedCalls_.end()));
    delayedCalls_ = std::move(waiting);
}

void SceneTree::scheduleCall(Component& component, std::string name, float seconds) {
    delayedCalls_.push_back({Ref<Component>(component), std::move(name),
                             clock_.gameTime + std::max(0.0f, seconds), clock_.frame});
}

void SceneTree::cancelCalls(Component& component) {
    std::erase_if(delayedCalls_,
                  [&](const DelayedCall& c) { return c.target.get() == &component; });
}

SceneObject& SceneTree::createObject(std::string name, SceneObject* parent, bool building) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& created = *object;
    // An object under a parent still being built is not live either, so no step runs before the
    // whole is ready.
    created.live_ = !building && (!parent || parent->live_);
    created.parent_ = parent;
    created.activeInTree_ = !parent || parent->activeInTree_;
    if (parent)
        parent->children_.push_back(std::move(object));
    else
        roots_.push_back(std::move(object));
    return created;
}

namespace {
void copyFields(const Component& from, Component& to) {
    for (const auto& f : from.type().fields) f.copy(&from, &to);
}
}  // namespace

SceneObject& SceneTree::copyObject(const SceneObject& original, Vec3 position, Quat rotation,
                                   SceneObject* parent) {
    std::function<SceneObject&(const SceneObject&, SceneObject*)> build =
        [&](const SceneObject& from, SceneObject* under) -> SceneObject& {
        // Built as not live, so addComponent only attaches, and the enabled flag and fields are in
        // place before a create step can read them.
        SceneObject& to = createObject(from.name_, under, true);
        to.tag_ = from.tag_;
        to.layer_ = from.layer_;
        to.switchedOn_ = from.switchedOn_;
        to.activeInTree_ = from.switchedOn_ && (!under || under->activeInTree_);
        to.transform_.setLocalPosition(from.transform_.localPosition());
        to.transform_.setLocalRotation(from.transform_.localRotation());
        to.transform_.setLocalScale(from.transform_.localScale());
        for (const auto& c : from.components_) {
            Component& copy = to.addComponent(c->type());
            copy.enabled_ = c->enabled_;
            copyFields(*c, copy);
        }
        for (const auto& child : from.children_) build(*child, &to);
        return to;
    };
    SceneObject& copy = build(original, parent);
    copy.transform_.setPosition(position);
    copy.transform_.setRotation(rotation);
    bringToLife(copy);
    return copy;
}

void SceneTree::bringToLife(SceneObject& object) {
    // The whole subtree is marked live before a step runs, so the first create step already finds
    // its relatives live.
    std::function<void(SceneObject&)> markLive = [&](SceneObject& o) {
        o.live_ = true;
        for (auto& c : o.children_) markLive(*c);
    };
    markLive(object);
    std::function<void(SceneObject&)> activate = [&](SceneObject& o) {
        if (!o.activeInTree_) return;
        Ref<SceneObject> self(o);
        for (auto& ref : componentRefs(o))
            if (Component* c = ref.get(); c && self && o.activeInTree_) activateComponent(*c);
        if (!self) return;
        for (auto& ref : childRefs(o))
            if (SceneObject* child = ref.get()) activate(*child);
    };
    activate(object);
}

void SceneTree::refreshActivation(SceneObject& object) {
    const bool active = object.switchedOn_ && (!object.parent_ || object.parent_->activeInTree_);
    // Nothing changes for an object switched on under an inactive parent, so its descendants need
    // no visit.
    if (active == object.activeInTree_) return;
    object.activeInTree_ = active;
    Ref<SceneObject> self(object);
    if (object.live_) {
        for (auto& ref : componentRefs(object)) {
            Component* c = ref.get();
            // A step may have switched the object back. The nested call has then handled its
            // components, so this older walk must stop or it would undo that.
            if (!c || !self || object.activeInTree_ != active) continue;
            if (active)
                activateComponent(*c);
            else
                deactivateComponent(*c);
        }
    }
    if (!self || object.activeInTree_ != active) return;
    // A child switched off by itself is unaffected; the others follow this object.
    for (auto& ref : childRefs(object))
        if (SceneObject* child = ref.get(); child && child->switchedOn_) refreshActivation(*child);
}

void SceneTree::activateComponent(Component& c) {
    if (c.destroyPending_) return;
    Ref<Component> self(c);
    // The create step also runs for a disabled component, once in its life.
    if (!c.created_) {
        c.created_ = true;
        registerSteps(c);
        guarded(c, [&] { c.onCreate(); });
        if (!self) return;
    }
    // Checked after the create step, which may have disabled the component, switched off its
    // object or marked it for destruction.
    if (c.enabled_ && c.object_->activeInTree_ && !c.shown_ && !retired(c)) {
        c.shown_ = true;
        if (!c.started_) firstRunQueue_.push_back(self);
        guarded(c, [&] { c.onShown(); });
    }
}

bool SceneTree::retired(const Component& c) const {
    // The flag spares the walk up the parents while nothing awaits destruction.
    return destructionsMarked_ && (c.destroyPending_ || c.object_->markedForDestruction());
}

void SceneTree::deactivateComponent(Component& c) {
    if (!c.shown_) return;
    c.shown_ = false;
    routines_.stopAll(c);
    guarded(c, [&] { c.onHidden(); });
}

void SceneTree::registerSteps(Component& c) {
    const uint32_t steps = c.type().steps;
    // The order must match the list numbers, as runStep picks the list by that number: a type with
    // physics and late steps gets entries in lists 0 and 2.
    const uint32_t bits[kStepListCount] = {kStepPhysics, kStepFrame, kStepLate};
    for (int list = 0; list < kStepListCount; ++list) {
        if (!(steps & bits[list])) continue;
        c.stepIndex_[list] = static_cast<int32_t>(stepLists_[list].size());
        stepLists_[list].push_back(&c);
    }
}

void SceneTree::forgetComponent(Component& c) {
    for (int list = 0; list < kStepListCount; ++list) {
        if (c.stepIndex_[list] < 0) continue;
        // Left as a hole, since erasing in the middle of runStep would shift later components onto
        // indexes already passed.
        stepLists_[list][static_cast<std::size_t>(c.stepIndex_[list])] = nullptr;
        c.stepIndex_[list] = -1;
        stepListsDirty_ = true;
    }
}

void SceneTree::compactStepLists() {
    if (!stepListsDirty_) return;
    stepListsDirty_ = false;
    for (int list = 0; list < kStepListCount; ++list) {
        auto& components = stepLists_[list];
        // With A, null and C the list becomes A and C, and C's index goes from 2 to 1. The indexes
        // must be renewed, as forgetComponent writes through them.
        std::erase(components, nullptr);
        for (std::size_t i = 0; i < components.size(); ++i)
            components[i]->stepIndex_[list] = static_cast<int32_t>(i);
    }
}

void SceneTree::destroy(SceneObject& object) {
    if (object.destroyPending_) return;
    // Marking alone is enough to withhold further steps, through retired; the object stays in the
    // tree until runDestruction.
    object.destroyPending_ = true;
    destructionsMarked_ = true;
    pendingObjectDestroys_.emplace_back(object);
}

void SceneTree::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    destructionsMarked_ = true;
    pendingComponentDestroys_.emplace_back(component);
}

void SceneTree::runDestruction() {
    // Hidden and destroy steps can mark more for destruction, so this repeats until both lists
    // stay empty.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            deactivateComponent(*c);
            if (c->created_) guarded(*c, [c] { c->onDestroy(); });
            // The destroy step may have removed the component already.
            if (!ref) continue;
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) destroyNow(*o);
    }
    destructionsMarked_ = false;
}

// Goes down hiding and comes back up destroying: an object's components are hidden, then its
// children pass through all their steps, then its own components get onDestroy. Children thus run
// their destroy steps before their parent's components do. Objects that never went live had no
// steps and get none here.
void SceneTree::finalDestructionSteps(SceneObject& object) {
    if (!object.live_) return;
    for (auto& c : object.components_) {
        if (c->shown_) {
            c->shown_ = false;
            routines_.stopAll(*c);
            guarded(*c, [&] { c->onHidden(); });
        }
    }
    for (auto& child : object.children_) finalDestructionSteps(*child);
    for (auto& c : object.components_)
        if (c->created_) guarded(*c, [&] { c->onDestroy(); });
    objectDestroyed_(object);
}

void SceneTree::destroyNow(SceneObject& object) {
    Ref<SceneObject> self(object);
    finalDestructionSteps(object);
    // Unlinked first and freed after, so the destructor runs with the object no longer in its
    // siblings' list.
    if (self) detach(object).reset();
}

std::unique_ptr<SceneObject> SceneTree::detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
    if (it == siblings.end()) return nullptr;
    auto owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

void SceneTree::keepAcrossScenes(SceneObject& object) {
    // The mark goes on the root, the only level destroySceneRoots looks at.
    object.root()->survives_ = true;
}

void SceneTree::destroySceneRoots() {
    std::vector<Ref<SceneObject>> doomed;
    for (auto& r : roots_)
        if (!r->survives_) doomed.emplace_back(*r);
    for (auto& ref : doomed)
        if (SceneObject* o = ref.get()) destroyNow(*o);
    firstRunQueue_.erase(
        std::remove_if(firstRunQueue_.begin(), firstRunQueue_.end(), [](auto& r) { return !r; }),
        firstRunQueue_.end());
}

SceneObject* SceneTree::findByPath(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (!r->live_ || r->name_ != rootName) continue;
        if (slash == std::string_view::npos) return r.get();
        // Several roots can share a name, so a miss under one goes on to the next. "/Root/A/B"
        // searches Root for "A/B".
        if (SceneObject* found = r->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* SceneTree::findActive(const std::function<bool(const SceneObject&)>& wanted) const {
    std::function<SceneObject*(SceneObject&)> search = [&](SceneObject& o) -> SceneObject* {
        // Inactive objects hide their descendants too, so the whole branch is skipped; findByPath
        // does find inactive ones.
        if (!o.activeInTree_) return nullptr;
        if (wanted(o)) return &o;
        for (auto& c : o.children_)
            if (SceneObject* found = search(*c)) return found;
        return nullptr;
    };
    for (const auto& r : roots_)
        if (r->live_)
            if (SceneObject* found = search(*r)) return found;
    return nullptr;
}

SceneObject* SceneTree::findByTag(std::string_view tag) const {
    return findActive([tag](const SceneObject& o) { return o.tag_ == tag; });
}

SceneObject* SceneTree::findByName(std::string_view name) const {
    return findActive([name](const SceneObject& o) { return o.name_ == name; });
}

void SceneTree::forEachLive(const std::function<void(Component&)>& visit) {
    // Gathered before the first visit, so a visit can add or destroy components without upsetting
    // the walk.
    std::vector<Ref<Component>> all;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (!o.live_) return;
        for (auto& c : o.components_)
            if (c->shown_) all.emplace_back(*c);
        for (auto& child : o.children_) collect(*child);
    };
    for (auto& r : roots_) collect(*r);
    for (auto& ref : all)
        if (Component* c = ref.get()) guarded(*c, [&] { visit(*c); });
}

}  // namespace carpark
