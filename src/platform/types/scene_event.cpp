/*
 * Runs an event's bound operations and then its code listeners, and converts the bound part to and
 * from JSON. A bound call holds a target reference, an operation name and JSON arguments; reading
 * checks the name and argument count against the target's type, while invoking looks the name up
 * again and converts the arguments at that moment.
 */
#include "types/scene_event.h"

#include "core/component.h"
#include "log/log.h"
#include "types/type_registry.h"

namespace carpark {

void SceneEvent::invoke() const {
    // Copies: a listener may rebind or clear this event while it runs.
    auto bound = bound_;
    auto listeners = listeners_;
    for (const auto& call : bound) {
        // A target that no longer resolves is skipped silently, without a log entry.
        Component* target = call.target.get();
        if (!target) continue;
        const OperationInfo* op = target->type().operation(call.operation);
        try {
            // Thrown inside the try so that an unknown name is logged against the target like a
            // failing operation, and the remaining calls still run.
            if (!op) throw std::runtime_error("no operation named \"" + call.operation + "\"");
            op->invoke(*target, call.arguments);
        } catch (const std::exception& e) {
            logger().exception(e.what(), target->describe());
        }
    }
    for (const auto& listener : listeners) listener();
}

json Codec<SceneEvent>::write(const SceneEvent& event) {
    // Only bound calls are written; listeners are plain callables and do not appear in the output.
    json out = json::array();
    for (const auto& call : event.bound()) {
        Component* target = call.target.get();
        out.push_back({{"target", target ? json(target->describe()) : json(nullptr)},
                       {"operation", call.operation},
                       {"arguments", call.arguments}});
    }
    return out;
}

SceneEvent Codec<SceneEvent>::read(const json& j, const ReadContext* context) {
    if (!context) throw ConversionError("events can only be bound by a scene");
    if (!j.is_array()) conversionFailure("an array of bound operations", j);
    SceneEvent event;
    for (const auto& entry : j) {
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("operation"))
            conversionFailure("{\"target\", \"operation\", \"arguments\"}", entry);
        Component* target = context->component(entry["target"], nullptr);
        std::string operation = Codec<std::string>::read(entry["operation"]);
        // A null target also gives a null op, so the single check below covers both cases.
        const OperationInfo* op = target ? target->type().operation(operation) : nullptr;
        if (!op)
            throw ConversionError("no operation named \"" + operation + "\" on " +
                                  (target ? target->type().name : std::string("the target")));
        std::vector<json> arguments;
        // Without "arguments" the list stays empty, which suits an operation with no parameters;
        // one with two parameters is refused below, since 0 differs from 2.
        if (auto it = entry.find("arguments"); it != entry.end()) {
            if (!it->is_array()) conversionFailure("an array of arguments", *it);
            arguments.assign(it->begin(), it->end());
        }
        if (arguments.size() != op->parameterTypes.size())
            throw ConversionError("operation \"" + operation + "\" takes " +
                                  std::to_string(op->parameterTypes.size()) + " argument(s)");
        event.bind({Ref<Component>(target), std::move(operation), std::move(arguments)});
    }
    return event;
}

}  // namespace carpark
