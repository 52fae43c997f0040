/*
 * Finds the value a scenario's REF names and compares values. resolve() splits off the head, turns
 * it into a starting Resolved, then applies the remaining .NAME and [INDEX] steps one after
 * another, each to the result of the one before. A Resolved carries written JSON for comparing and
 * live pointers for going further, so a step that drops the pointers ends the path there.
 * compare() works on the JSON alone.
 */
#include "scenario/reference.h"

#include <cmath>

#include "log/log.h"
#include "scenario/scenario_registry.h"

namespace carpark {

namespace {

Resolved plain(json value) {
    return resolvedValue(std::move(value));
}

Resolved ofObject(SceneObject& object) {
    // The value is the path as text; the object pointer is what lets further steps go into the
    // object.
    Resolved r = plain(object.path());
    r.view.object = &object;
    return r;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// Matches the whole reference, not its steps, so store keys may hold dots: "store.int.level.3"
// reads the key "level.3". For the same reason nothing can follow the other names, and "links[0]"
// is unknown.
Resolved builtIn(Engine& engine, const std::string& ref,
                 const std::vector<std::string>& earlierLinks) {
    Engine& e = engine;
    auto key = [&](const char* prefix) { return ref.substr(std::string(prefix).size()); };
    if (ref.starts_with("store.int.")) return plain(e.store().getInt(key("store.int.")));
    if (ref.starts_with("store.float."))
        return plain(shortestDecimal(e.store().getFloat(key("store.float."))));
    if (ref.starts_with("store.string.")) return plain(e.store().getString(key("store.string.")));
    if (ref == "scene.name") return plain(engine.activeScene().name);
    if (ref == "scene.index") return plain(engine.activeScene().buildIndex);
    if (ref == "time.scale") return plain(shortestDecimal(engine.timeScale()));
    if (ref == "time.real") return plain(engine.clock().realTime);
    if (ref == "time.game") return plain(engine.clock().gameTime);
    if (ref == "time.frame") return plain(engine.clock().frame);
    if (ref == "log.debug") return plain(joinedLines(logger().debugLines()));
    if (ref == "log.error") return plain(joinedLines(logger().errorLines()));
    if (ref == "links") {
        // Links passed in by the caller come first, then those the application has opened, so the
        // list keeps one running order.
        json links = earlierLinks;
        for (const auto& link : e.application().openedLinks()) links.push_back(link);
        return plain(links);
    }
    throw ReferenceError("unknown reference \"" + ref + "\"");
}

// These heads are tested before registered heads and component types, so either of those under the
// same name would not be reached.
bool isBuiltIn(const std::string& head) {
    return head == "store" || head == "scene" || head == "time" || head == "log" || head == "links";
}

Component& singleLive(const std::string& typeName) {
    const ComponentType* type = TypeRegistry::instance().byName(typeName);
    if (!type) throw ReferenceError("no component type named \"" + typeName + "\"");
    auto live = liveInstances(*type);
    // None and several are both refused, since a bare type name has to mean one component.
    if (live.size() != 1)
        throw ReferenceError(std::to_string(live.size()) + " live components of type " + typeName +
                             ", not one");
    return *live.front();
}

Resolved field(const std::vector<FieldInfo>& fields, void* owner, const std::string& name,
               const std::string& where) {
    for (const auto& f : fields) {
        if (f.name != name) continue;
        Resolved r;
        // The view holds the value now; field and owner are kept beside it so that the result
        // still tells where the value lives.
        r.view = viewOfField(f, owner);
        r.field = &f;
        r.owner = owner;
        return r;
    }
    throw ReferenceError(where + " has no field \"" + name + "\"");
}

// The children of an object as a list of objects, which .NAME also searches by name.
Resolved childrenStep(SceneObject& object) {
    Resolved r;
    r.view.isList = true;
    // An explicit array, because a default json is null: resolve() would then stop
    // "/A.child.count" on a childless object as null where it should give 0.
    r.view.value = json::array();
    for (SceneObject* child : object.children()) {
        r.view.elements.push_back(ofObject(*child).view);
        r.view.value.push_back(child->path());
    }
    // Marks the list as children, which makes step() look names up among them.
    r.childrenOf = &object;
    return r;
}

// The fixed property names win over component types, so a type called "name" or "tag" could not be
// reached this way.
Resolved objectStep(SceneObject& object, const std::string& name) {
    if (name == "child") return childrenStep(object);
    if (name == "childCount") return plain(object.childCount());
    if (name == "active") return plain(object.activeInTree());
    if (name == "on") return plain(object.switchedOn());
    if (name == "name") return plain(object.name());
    if (name == "tag") return plain(object.tag());
    if (name == "layer") return plain(object.layer());
    if (name == "position") return plain(Codec<Vec3>::write(object.transform().position()));
    if (const ComponentType* type = TypeRegistry::instance().byName(name))
        if (Component* c = object.component(*type)) return resolvedComponent(*c);
    throw ReferenceError(object.path() + " has no property or component \"" + name + "\"");
}

Resolved componentStep(Component& component, const std::string& name) {
    if (name == "object") return ofObject(component.object());
    // Registered steps are asked in order before the component's own fields, and the first that
    // answers wins, even over a field of the same name.
    for (const auto& steps : componentSteps())
        if (std::optional<Resolved> r = steps(component, name)) return std::move(*r);
    return field(component.type().fields, &component, name, component.describe());
}

// The order of the tests sets what a name means. Live targets come before plain JSON, because an
// object's value is only its path and has no members to look up.
Resolved step(const Resolved& at, const std::string& name) {
    const FieldView& v = at.view;
    if (at.childrenOf) {
        // A child's name goes before the count, so a child called "count" hides the number.
        if (SceneObject* child = at.childrenOf->child(name)) return ofObject(*child);
        if (name == "count") return plain(at.childrenOf->childCount());
        throw ReferenceError(at.childrenOf->path() + " has no child \"" + name + "\"");
    }
    if (v.isList && name == "count") return plain(v.elements.size());
    if (v.object) return objectStep(*v.object, name);
    if (v.component) return componentStep(*v.component, name);
    if (v.fields) return field(*v.fields, v.record, name, "the record " + v.value.dump());
    // contains() has to come first: operator[] on a const json requires the key to exist.
    if (v.value.is_object() && v.value.contains(name)) return plain(v.value[name]);
    throw ReferenceError(v.value.dump() + " has no field \"" + name + "\"");
}

Resolved element(const Resolved& at, std::size_t index) {
    if (!at.view.isList) throw ReferenceError(at.view.value.dump() + " is not a list");
    if (index >= at.view.elements.size())
        throw ReferenceError("index " + std::to_string(index) + " is past the end of a list of " +
                             std::to_string(at.view.elements.size()));
    // childrenOf stays unset, so "/A.child[0].name" reads the first child's own name and does not
    // search for a child called "name".
    Resolved r;
    r.view = at.view.elements[index];
    return r;
}

}  // namespace

Resolved resolve(Engine& engine, const std::string& ref,
                 const std::vector<std::string>& earlierLinks) {
    // The head ends at the first dot or bracket: "/Car/Body.Renderer.materials[0]" starts at the
    // object /Car/Body, then steps through Renderer, materials and [0]. Without either character,
    // end is npos, the head is the whole text and the loop below does not run.
    std::size_t end = ref.find_first_of(".[");
    std::string head = ref.substr(0, end);
    if (head.empty()) throw ReferenceError("empty reference");
    if (isBuiltIn(head)) return builtIn(engine, ref, earlierLinks);

    Resolved at;
    if (head.starts_with('/')) {
        SceneObject* object = engine.findByPath(head);
        if (!object) throw ReferenceError("no object at " + head);
        at = ofObject(*object);
    } else if (const ReferenceHead* registered = referenceHead(head)) {
        at = (*registered)(engine);
    } else {
        at = resolvedComponent(singleLive(head));
    }
    std::size_t pos = end;
    while (pos < ref.size()) {
        // Checked only when another step follows, so a reference may end at null and be compared
        // with it.
        if (at.view.value.is_null() && !at.view.object && !at.view.component)
            throw ReferenceError(ref.substr(0, pos) + " is null");
        if (ref[pos] == '[') {
            std::size_t close = ref.find(']', pos);
            if (close == std::string::npos) throw ReferenceError("missing ] in " + ref);
            std::string digits = ref.substr(pos + 1, close - pos - 1);
            // Digits are checked by hand because stoul would also accept a sign, leading spaces or
            // trailing text.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                throw ReferenceError("bad index [" + digits + "] in " + ref);
            at = element(at, std::stoul(digits));
            pos = close + 1;
        } else {
            std::size_t next = ref.find_first_of(".[", pos + 1);
            // At the last step next is npos; the count is then huge, and substr cuts it at the end
            // of the text.
            std::string name = ref.substr(pos + 1, next - pos - 1);
            if (name.empty()) throw ReferenceError("empty step in " + ref);
            at = step(at, name);
            pos = next == std::string::npos ? ref.size() : next;
        }
    }
    return at;
}

namespace {
// Compares numbers within 0.0001, an absolute margin, at any depth of arrays and objects: [1, 2]
// is near [1.00005, 2]. Other values must be equal.
bool near(const json& a, const json& b) {
    if (a.is_number() && b.is_number())
        return std::fabs(a.get<double>() - b.get<double>()) <= 0.0001;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!near(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b proves the key sets the same.
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a.items())
            if (!b.contains(key) || !near(value, b[key])) return false;
        return true;
    }
    return a == b;
}

// Floats are stored in single precision: 0.1 equals the float field that holds 0.1f.
bool equal(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        // As doubles, 0.1 and a widened 0.1f differ; narrowed to float they agree. This covers
        // bare numbers only: arrays and objects use json's own ==, so "~=" suits computed vectors
        // better.
        return x == y || static_cast<float>(x) == static_cast<float>(y);
    }
    return a == b;
}

bool contains(const json& found, const json& expected) {
    // Between two texts this is a substring search, which also applies to texts in a list:
    // ["level_start"] contains "level".
    if (found.is_string() && expected.is_string())
        return found.get<std::string>().find(expected.get<std::string>()) != std::string::npos;
    if (found.is_array()) {
        for (const auto& e : found)
            if (equal(e, expected) || contains(e, expected)) return true;
        return false;
    }
    throw ReferenceError("contains needs a text or a list, found " + found.dump());
}

// Only the sign of the result counts. Texts compare character by character, so "10" comes before
// "9".
int order(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        // Uses the same equality as "==", so "<=" and ">=" hold, and "<" and ">" do not, when a
        // float field of 0.1f meets 0.1.
        if (equal(a, b)) return 0;
        return a.get<double>() < b.get<double>() ? -1 : 1;
    }
    if (a.is_string() && b.is_string()) return a.get<std::string>().compare(b.get<std::string>());
    throw ReferenceError("cannot order " + a.dump() + " and " + b.dump());
}
}  // namespace

// Operands that cannot be searched or ordered throw ReferenceError, under "!contains" too, so a
// mistyped check does not pass as a plain false.
bool compare(const json& found, const std::string& op, const json& expected) {
    if (op == "==") return equal(found, expected);
    if (op == "!=") return !equal(found, expected);
    if (op == "~=") return near(found, expected);
    if (op == "contains") return contains(found, expected);
    if (op == "!contains") return !contains(found, expected);
    if (op == "<") return order(found, expected) < 0;
    if (op == "<=") return order(found, expected) <= 0;
    if (op == ">") return order(found, expected) > 0;
    if (op == ">=") return order(found, expected) >= 0;
    throw ReferenceError("unknown comparison \"" + op + "\"");
}

}  // namespace carpark
