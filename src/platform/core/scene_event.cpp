/*
 * Runs an event's calls and converts its bound part to and from scene JSON. Reading resolves each
 * target and checks the operation and its arguments at once, so a wrong binding fails while the
 * scene is read; invoking looks the operation up again by name on the target's actual type. Bound
 * calls run first, in order, then the run-time listeners, which are not written out. A call aimed
 * at a live type keeps no target and searches for one at each invocation.
 */
#include "core/scene_event.h"

#include "core/component.h"
#include "core/type_registry.h"
#include "log/log.h"

namespace carpark {

namespace {
// Null when the target is gone; a missing or ambiguous live instance throws.
Component* targetOf(const BoundCall& call) {
    if (!call.liveType) return call.target.get();
    auto live = liveInstances(*call.liveType);
    // None and several are both refused: with two instances there is no rule for which one is
    // meant.
    if (live.size() != 1)
        throw std::runtime_error(std::to_string(live.size()) + " live instances of " +
                                 call.liveType->name + " to call \"" + call.operation + "\" on");
    return live.front();
}
}  // namespace

void SceneEvent::invoke() const {
    // Copies: a listener may rebind or clear this event while it runs.
    auto bound = bound_;
    auto listeners = listeners_;
    for (const auto& call : bound) {
        // Two nested handlers: the inner one knows the target and names it in the log, the outer
        // one catches a failed search, where there is no component to name. Either way the loop
        // goes on to the next call.
        try {
            Component* target = targetOf(call);
            if (!target) continue;
            const OperationInfo* op = target->type().operation(call.operation);
            try {
                if (!op) throw std::runtime_error("no operation named \"" + call.operation + "\"");
                op->invoke(*target, call.arguments);
            } catch (const std::exception& e) {
                logger().exception(e.what(), target->describe());
            }
        } catch (const std::exception& e) {
            logger().error(e.what());
        }
    }
    for (const auto& listener : listeners) listener();
}

json Codec<SceneEvent>::write(const SceneEvent& event) {
    json out = json::array();
    for (const auto& call : event.bound()) {
        Component* target = call.target.get();
        // The live type wins, as such a call has no target; a target that is gone is written as
        // null.
        json aim = call.liveType ? json{{"type", call.liveType->name}}
                   : target      ? json(target->describe())
                                 : json(nullptr);
        out.push_back(
            {{"target", aim}, {"operation", call.operation}, {"arguments", call.arguments}});
    }
    return out;
}

namespace {
// {"type": "Name"} with no object: the single live instance, found when the event runs.
const ComponentType* liveTypeOf(const json& aim) {
    // Exactly one key is required, so a reference that holds more than a type goes to the ordinary
    // component look-up instead.
    if (!aim.is_object() || aim.size() != 1 || !aim.contains("type")) return nullptr;
    std::string name = Codec<std::string>::read(aim["type"]);
    const ComponentType* type = TypeRegistry::instance().byName(name);
    if (!type) throw ConversionError("unknown component type \"" + name + "\"");
    return type;
}
}  // namespace

SceneEvent Codec<SceneEvent>::read(const json& j, const ReadContext* context) {
    if (!context) throw ConversionError("events can only be bound by a scene");
    if (!j.is_array()) conversionFailure("an array of bound operations", j);
    SceneEvent event;
    for (const auto& entry : j) {
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("operation"))
            conversionFailure("{\"target\", \"operation\", \"arguments\"}", entry);
        const json& aim = entry["target"];
        std::string operation = Codec<std::string>::read(entry["operation"]);
        const ComponentType* liveType = liveTypeOf(aim);
        Component* target = liveType ? nullptr : context->component(aim, nullptr);
        const ComponentType* type = liveType ? liveType : target ? &target->type() : nullptr;
        const OperationInfo* op = type ? type->operation(operation) : nullptr;
        // A null target ends here too, as it has no type to search.
        if (!op)
            throw ConversionError("no operation named \"" + operation + "\" on " +
                                  (type ? type->name : std::string("the target")));
        std::vector<json> arguments;
        if (auto it = entry.find("arguments"); it != entry.end()) {
            if (!it->is_array()) conversionFailure("an array of arguments", *it);
            arguments.assign(it->begin(), it->end());
        }
        try {
            op->check(arguments);
        } catch (const ConversionError& e) {
            throw ConversionError("operation \"" + operation + "\": " + e.what());
        }
        event.bind({Ref<Component>(target), std::move(operation), std::move(arguments), liveType});
    }
    return event;
}

}  // namespace carpark
