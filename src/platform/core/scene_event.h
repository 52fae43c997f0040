// Scene events: an ordered list of operations bound in the scene (target component, operation
// name, constant arguments), followed by listeners added at run time. Removing all listeners
// removes the run-time ones; what the scene bound stays. A bound call aims at one component,
// or at whichever single live instance of a type exists when the event is invoked (run-wide
// managers live in another scene than the buttons that call them).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/ref.h"
#include "types/codec.h"

namespace carpark {

struct ComponentType;

struct BoundCall {
    Ref<Component> target;
    std::string operation;
    std::vector<json> arguments;
    const ComponentType* liveType = nullptr;  // set: the target is found at invocation
};

class SceneEvent {
public:
    void bind(BoundCall call) { bound_.push_back(std::move(call)); }
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    // Bound calls whose target is gone are skipped; a failing call is logged and the rest run.
    void invoke() const;

    const std::vector<BoundCall>& bound() const { return bound_; }
    std::size_t listenerCount() const { return bound_.size() + listeners_.size(); }

private:
    std::vector<BoundCall> bound_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct IsReference<SceneEvent> : std::true_type {};

// In a scene: [{"target": <component reference>, "operation": "Name", "arguments": [...]}],
// where the target {"type": "Name"} alone names the single live instance of that type.
template <>
struct Codec<SceneEvent> {
    static std::string name() { return "event"; }
    static json write(const SceneEvent& event);
    static SceneEvent read(const json& j, const ReadContext* context = nullptr);
};

}  // namespace carpark
