// Conversion between field values and JSON, one Codec per C++ type. Records (plain structs
// with fields) describe themselves with a static `describe(RecordFields<T>&)`; enumerations are
// their integer values; two- and three-float vectors are {"x","y"} and {"x","y","z"} objects;
// colours {"r","g","b","a"}, or in scenes a palette colour by name ("accent") or with its own
// alpha ({"palette": "accent", "a": 0.5}). A value of the wrong JSON type throws ConversionError.
// This is the header that brings in the whole JSON library: include it where values are
// converted, and types/field_info.h where they are only passed along.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "math/math.h"
#include "types/field_info.h"

namespace carpark {

// True for fields that hold references (to objects, components, or bound operations).
template <class T>
struct IsReference : std::false_type {};
template <class E>
struct IsReference<std::vector<E>> : IsReference<E> {};
template <class E, std::size_t N>
struct IsReference<std::array<E, N>> : IsReference<E> {};

// True for fields that hold engine pictures, which documents and scenes never carry.
template <class T>
struct IsPicture : std::false_type {};

template <class T>
const std::vector<FieldInfo>& recordFields();  // types/field_table.h

std::string jsonTypeName(const json& value);
[[noreturn]] void conversionFailure(const std::string& expected, const json& value);
// A named value of the look (ReadContext::lookValue); only scenes have one, so a name read
// without a context is an error.
const json& lookValue(const ReadContext* context, const std::string& table,
                      const std::string& name);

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

// The shortest text that reads back as the same number: 12.5, not 12.500000.
std::string shortestText(float v);
std::string shortestText(double v);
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

// An enumeration that states how many values it has (0 to count - 1) by specialising this
// accepts no other value from a scene or a document.
template <class T>
struct EnumValueCount : std::integral_constant<int64_t, -1> {};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string name() { return "enum"; }
    static json write(T v) { return static_cast<int64_t>(v); }
    static T read(const json& j, const ReadContext* = nullptr) {
        auto v = static_cast<int64_t>(Codec<std::underlying_type_t<T>>::read(j));
        constexpr int64_t count = EnumValueCount<T>::value;
        if (count >= 0 && (v < 0 || v >= count))
            conversionFailure("an enumeration value from 0 to " + std::to_string(count - 1), j);
        return static_cast<T>(v);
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
        for (const auto& e : j) {
            try {
                out.push_back(Codec<E>::read(e, context));
            } catch (const ConversionError& error) {
                throw ConversionError("element " + std::to_string(out.size()) + ": " +
                                      error.what());
            }
        }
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

}  // namespace carpark

// The record codec's tables, and the field kinds.
#include "types/field_table.h"
