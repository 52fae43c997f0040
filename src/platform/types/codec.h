// Conversion between field values and JSON, one Codec per C++ type. Records (plain structs
// with fields) describe themselves with a static `describe(RecordFields<T>&)`; enumerations are
// their integer values; two- and three-float vectors are {"x","y"} and {"x","y","z"} objects;
// colours {"r","g","b","a"}. A value of the wrong JSON type throws ConversionError.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "log/printable.h"
#include "math/math.h"

namespace carpark {

using json = nlohmann::ordered_json;

// The message shows odd bytes of outside text escaped (printable.h).
struct ConversionError : std::runtime_error {
    explicit ConversionError(const std::string& what) : std::runtime_error(printable(what)) {}
};

template <class T, class = void>
struct Codec;

class SceneObject;
class Component;
struct ComponentType;

// Resolves references while a scene is read: an object path, or a component on an object.
// Documents are read without one, so references can only come from scenes.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual SceneObject* object(const json& value) const = 0;
    // `type` null: a component of any type.
    virtual Component* component(const json& value, const ComponentType* type) const = 0;
};

// True for fields that hold references (to objects, components, or bound operations).
template <class T>
struct IsReference : std::false_type {};
template <class E>
struct IsReference<std::vector<E>> : IsReference<E> {};
template <class E, std::size_t N>
struct IsReference<std::array<E, N>> : IsReference<E> {};

struct FieldInfo;

// A field's current value as the scenario runner sees it: the written JSON, plus what can be
// stepped into (a record's own fields, a list's elements, a reference's target).
struct FieldView {
    json value;
    const std::vector<FieldInfo>* fields = nullptr;  // records: their table...
    void* record = nullptr;                          // ...and the record itself
    bool isList = false;
    std::vector<FieldView> elements;
    SceneObject* object = nullptr;  // references
    Component* component = nullptr;
};

// True for fields that hold engine pictures, which documents and scenes never carry.
template <class T>
struct IsPicture : std::false_type {};

// One field of a record or component: how to read it as JSON and how to stage a write.
// `prepare` converts first and returns the assignment, so a whole document can be checked
// before anything changes.
struct FieldInfo {
    std::string name;
    std::string typeName;
    bool classWide = false;
    bool picture = false;
    bool reference = false;  // refers to a scene object or component: resolved by scenes
    std::function<json(const void* owner)> read;
    std::function<std::function<void(void*)>(const json& value, const ReadContext* context)>
        prepare;
    // The member inside its owner, for navigation by the scenario runner.
    std::function<void*(void* owner)> address;
    std::function<void(const void* from, void* to)> copy;
    std::function<FieldView(void* owner)> view;
};

template <class Owner>
class RecordFields {
public:
    template <class T>
    FieldInfo& field(std::string name, T Owner::*member);
    std::vector<FieldInfo>& fields() { return fields_; }

private:
    std::vector<FieldInfo> fields_;
};

template <class T>
concept DescribedRecord = requires(RecordFields<T>& r) {
    T::describe(r);
};

template <class T>
const std::vector<FieldInfo>& recordFields() {
    static const std::vector<FieldInfo> table = [] {
        RecordFields<T> r;
        T::describe(r);
        return std::move(r.fields());
    }();
    return table;
}

std::string jsonTypeName(const json& value);
[[noreturn]] void conversionFailure(const std::string& expected, const json& value);

template <>
struct Codec<bool> {
    static std::string name() { return "bool"; }
    static json write(bool v) { return v; }
    static bool read(const json& j, const ReadContext* = nullptr) {
        if (!j.is_boolean()) conversionFailure("a boolean", j);
        return j.get<bool>();
    }
};

// Numbers outside the field's range are errors, never wrapped nor rounded to infinity.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    using Limits = std::numeric_limits<T>;
    static std::string name() { return "int"; }
    static json write(T v) { return v; }
    static T read(const json& j, const ReadContext* = nullptr) {
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > static_cast<uint64_t>(Limits::max())) outOfRange(j);
            return static_cast<T>(j.get<uint64_t>());
        }
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if (std::cmp_less(v, Limits::min()) || std::cmp_greater(v, Limits::max()))
                outOfRange(j);
            return static_cast<T>(v);
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (d != std::floor(d)) conversionFailure("an integer", j);
            if (d < static_cast<double>(Limits::min()) ||
                d >= static_cast<double>(Limits::max()) + 1.0)
                outOfRange(j);
            return static_cast<T>(d);
        }
        conversionFailure("an integer", j);
    }

private:
    [[noreturn]] static void outOfRange(const json& j) {
        conversionFailure("an integer from " + std::to_string(Limits::min()) + " to " +
                              std::to_string(Limits::max()),
                          j);
    }
};

// The decimal a float prints as, so 0.1f writes 0.1 and not its double expansion.
double shortestDecimal(float v);

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string name() { return std::is_same_v<T, float> ? "float" : "double"; }
    static json write(T v) {
        if constexpr (std::is_same_v<T, float>)
            return shortestDecimal(v);
        else
            return v;
    }
    static T read(const json& j, const ReadContext* = nullptr) {
        if (!j.is_number()) conversionFailure("a number", j);
        const double d = j.get<double>();
        // NaN passes: only code makes one, and the fields that care clamp it.
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            conversionFailure(std::string("a number within the range of a ") + name(), j);
        return static_cast<T>(d);
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string name() { return "enum"; }
    static json write(T v) { return static_cast<int64_t>(v); }
    static T read(const json& j, const ReadContext* = nullptr) {
        return static_cast<T>(Codec<std::underlying_type_t<T>>::read(j));
    }
};

template <>
struct Codec<std::string> {
    static std::string name() { return "string"; }
    static json write(const std::string& v) { return v; }
    static std::string read(const json& j, const ReadContext* = nullptr) {
        if (!j.is_string()) conversionFailure("a string", j);
        return j.get<std::string>();
    }
};

template <>
struct Codec<Vec2> {
    static std::string name() { return "vector2"; }
    static json write(Vec2 v);
    static Vec2 read(const json& j, const ReadContext* = nullptr);
};

template <>
struct Codec<Vec3> {
    static std::string name() { return "vector3"; }
    static json write(Vec3 v);
    static Vec3 read(const json& j, const ReadContext* = nullptr);
};

template <>
struct Codec<Vec4> {
    static std::string name() { return "color"; }
    static json write(Vec4 v);
    static Vec4 read(const json& j, const ReadContext* = nullptr);
};

template <class E>
struct Codec<std::vector<E>> {
    static std::string name() { return "list<" + Codec<E>::name() + ">"; }
    static json write(const std::vector<E>& v) {
        json out = json::array();
        for (const auto& e : v) out.push_back(Codec<E>::write(e));
        return out;
    }
    static std::vector<E> read(const json& j, const ReadContext* context = nullptr) {
        if (!j.is_array()) conversionFailure("an array", j);
        std::vector<E> out;
        out.reserve(j.size());
        for (const auto& e : j) out.push_back(Codec<E>::read(e, context));
        return out;
    }
};

template <class E, std::size_t N>
struct Codec<std::array<E, N>> {
    static std::string name() { return "array<" + Codec<E>::name() + ">"; }
    static json write(const std::array<E, N>& v) {
        json out = json::array();
        for (const auto& e : v) out.push_back(Codec<E>::write(e));
        return out;
    }
    static std::array<E, N> read(const json& j, const ReadContext* context = nullptr) {
        if (!j.is_array() || j.size() != N)
            conversionFailure("an array of " + std::to_string(N), j);
        std::array<E, N> out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = Codec<E>::read(j[i], context);
        return out;
    }
};

// Maps keyed by name are JSON objects.
template <class V>
struct Codec<std::map<std::string, V>> {
    static std::string name() { return "map<" + Codec<V>::name() + ">"; }
    static json write(const std::map<std::string, V>& m) {
        json out = json::object();
        for (const auto& [key, value] : m) out[key] = Codec<V>::write(value);
        return out;
    }
    static std::map<std::string, V> read(const json& j, const ReadContext* context = nullptr) {
        if (!j.is_object()) conversionFailure("an object", j);
        std::map<std::string, V> out;
        for (const auto& [key, value] : j.items()) out[key] = Codec<V>::read(value, context);
        return out;
    }
};

// Writes every non-class-wide, non-picture, non-reference field in declaration order.
json writeFields(const std::vector<FieldInfo>& fields, const void* owner);
// Stages the overwrite of `owner` from `doc`: present keys replace, absent keys keep, unknown
// keys are ignored. Throws ConversionError naming the key before anything is assigned.
// With a context (scene loading) reference fields are read too; without one (documents) they
// are skipped like class-wide and picture fields.
std::function<void(void*)> prepareFields(const std::vector<FieldInfo>& fields, const json& doc,
                                         const ReadContext* context = nullptr);

template <DescribedRecord T>
struct Codec<T> {
    static std::string name() { return "record"; }
    static json write(const T& v) { return writeFields(recordFields<T>(), &v); }
    static T read(const json& j, const ReadContext* context = nullptr) {
        if (!j.is_object()) conversionFailure("an object", j);
        T out{};
        prepareFields(recordFields<T>(), j, context)(&out);
        return out;
    }
};

inline FieldView viewOfValue(json value) {
    FieldView view;
    view.value = std::move(value);
    return view;
}
template <class T>
FieldView viewOf(T& value) {
    return viewOfValue(Codec<T>::write(value));
}
template <DescribedRecord T>
FieldView viewOf(T& value) {
    FieldView view = viewOfValue(Codec<T>::write(value));
    view.fields = &recordFields<T>();
    view.record = &value;
    return view;
}
template <class E>
FieldView viewOf(std::vector<E>& list) {
    FieldView view = viewOfValue(Codec<std::vector<E>>::write(list));
    view.isList = true;
    for (auto& e : list) view.elements.push_back(viewOf(e));
    return view;
}
template <class E, std::size_t N>
FieldView viewOf(std::array<E, N>& list) {
    FieldView view = viewOfValue(Codec<std::array<E, N>>::write(list));
    view.isList = true;
    for (auto& e : list) view.elements.push_back(viewOf(e));
    return view;
}

template <class Owner>
template <class T>
FieldInfo& RecordFields<Owner>::field(std::string name, T Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<T>::name();
    f.read = [member](const void* owner) {
        return json(Codec<T>::write(static_cast<const Owner*>(owner)->*member));
    };
    f.reference = IsReference<T>::value;
    f.picture = IsPicture<T>::value;
    f.prepare = [member](const json& value,
                         const ReadContext* context) -> std::function<void(void*)> {
        if constexpr (DescribedRecord<T>) {
            // A record field is overwritten in place: its absent keys keep their values too.
            auto assign = prepareFields(recordFields<T>(), value, context);
            return
                [member, assign](void* owner) { assign(&(static_cast<Owner*>(owner)->*member)); };
        } else {
            auto staged = std::make_shared<T>(Codec<T>::read(value, context));
            return [member, staged](void* owner) { static_cast<Owner*>(owner)->*member = *staged; };
        }
    };
    f.address = [member](void* owner) -> void* { return &(static_cast<Owner*>(owner)->*member); };
    f.copy = [member](const void* from, void* to) {
        static_cast<Owner*>(to)->*member = static_cast<const Owner*>(from)->*member;
    };
    f.view = [member](void* owner) { return viewOf(static_cast<Owner*>(owner)->*member); };
    fields_.push_back(std::move(f));
    return fields_.back();
}

}  // namespace carpark
