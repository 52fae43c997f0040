/*
 * Turns floats, vectors, colours and whole field tables into JSON and back, with errors that quote
 * the value found. Reading a table has two stages: prepareFields converts every value first and
 * returns one function that assigns them, so a value that fails to convert leaves the owner
 * untouched. A ReadContext, given for scenes, supplies the palette colours and is passed down to
 * nested values.
 */
#include "types/codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "types/json_text.h"

namespace carpark {

std::string jsonTypeName(const json& value) {
    // Floats come first because is_number is true of them as well.
    if (value.is_number_float()) return "a float";
    if (value.is_number()) return "an integer";
    return std::string("a ") + value.type_name();
}

// The value shows as an excerpt: it may be a list of a million elements.
void conversionFailure(const std::string& expected, const json& value) {
    // The replace handler keeps dump from throwing its own error on invalid UTF-8, which would
    // hide this one.
    throw ConversionError("expected " + expected + ", found " + jsonTypeName(value) + " " +
                          excerpt(value.dump(-1, ' ', false, json::error_handler_t::replace)));
}

const json& lookValue(const ReadContext* context, const std::string& table,
                      const std::string& name) {
    if (!context)
        throw ConversionError("the " + table + " name \"" + name + "\" is read only in scenes");
    return context->lookValue(table, name);
}

namespace {
template <typename Number>
std::string shortest(Number v) {
    char text[32];
#if defined(__cpp_lib_to_chars)
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
#else
    // A C++ library without floating-point to_chars (the browser build's): the fewest
    // significant digits that read back as v, as to_chars finds them, and every digit of a
    // whole number, so 120 does not show as 1.2e+02.
    int digits = 1;
    // max_digits10 digits let any finite value read back, so that count needs no test; NaN equals
    // nothing and ends there too.
    for (; digits < std::numeric_limits<Number>::max_digits10; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        const Number back =
            std::is_same_v<Number, float> ? std::strtof(text, nullptr) : std::strtod(text, nullptr);
        if (back == v) break;
    }
    const double size = std::fabs(static_cast<double>(v));
    // For 120 the loop stops at 2 digits; log10 gives about 2.08, so whole is 3 and the text is
    // 120.
    const int whole = size >= 1.0 && size < 1e17 ? static_cast<int>(std::log10(size)) + 1 : 0;
    std::snprintf(text, sizeof text, "%.*g", std::max(digits, whole), static_cast<double>(v));
    return text;
#endif
}
}  // namespace

std::string shortestText(float v) {
    return shortest(v);
}

std::string shortestText(double v) {
    return shortest(v);
}

double shortestDecimal(float v) {
    // Widening 0.1f directly would give about 0.1000000015; going through its text gives the
    // double nearest to 0.1.
    return std::strtod(shortestText(v).c_str(), nullptr);
}

namespace {
// An absent key reads as 0, so {"x": 3} gives a y of 0; a key that is present must hold a number.
float component(const json& j, const char* key) {
    if (!j.is_object()) conversionFailure("an object", j);
    auto it = j.find(key);
    return it == j.end() ? 0.0f : Codec<float>::read(*it);
}
Vec4 paletteColour(const std::string& name, const ReadContext* context) {
    const json& colour = lookValue(context, "palette", name);
    // The entry is read below without a context, so a name in it would fail there anyway, but with
    // a message about scenes. This check tells the real cause.
    if (colour.is_string() || (colour.is_object() && colour.contains("palette")))
        throw ConversionError("the palette colour \"" + name + "\" names another, not a colour");
    return Codec<Vec4>::read(colour);
}
}  // namespace

json Codec<Vec2>::write(Vec2 v) {
    return json{{"x", shortestDecimal(v.x)}, {"y", shortestDecimal(v.y)}};
}
Vec2 Codec<Vec2>::read(const json& j, const ReadContext*) {
    return {component(j, "x"), component(j, "y")};
}

json Codec<Vec3>::write(Vec3 v) {
    return json{
        {"x", shortestDecimal(v.x)}, {"y", shortestDecimal(v.y)}, {"z", shortestDecimal(v.z)}};
}
Vec3 Codec<Vec3>::read(const json& j, const ReadContext*) {
    return {component(j, "x"), component(j, "y"), component(j, "z")};
}

json Codec<Vec4>::write(Vec4 v) {
    return json{{"r", shortestDecimal(v.x)},
                {"g", shortestDecimal(v.y)},
                {"b", shortestDecimal(v.z)},
                {"a", shortestDecimal(v.w)}};
}
Vec4 Codec<Vec4>::read(const json& j, const ReadContext* context) {
    if (j.is_string()) return paletteColour(j.get<std::string>(), context);
    if (j.is_object() && j.contains("palette")) {
        // Needs the contains test above: on a const json, operator[] requires the key to exist.
        const json& name = j["palette"];
        if (!name.is_string()) conversionFailure("a palette colour's name", name);
        Vec4 colour = paletteColour(name.get<std::string>(), context);
        if (auto alpha = j.find("a"); alpha != j.end()) colour.w = Codec<float>::read(*alpha);
        return colour;
    }
    return {component(j, "r"), component(j, "g"), component(j, "b"), component(j, "a")};
}

json FieldInfo::read(const void* owner) const {
    return access->read(owner);
}

json writeFields(const std::vector<FieldInfo>& fields, const void* owner) {
    json out = json::object();
    for (const auto& f : fields)
        if (f.inData() && !f.reference) out[f.name] = f.read(owner);
    return out;
}

std::function<void(void*)> prepareFields(const std::vector<FieldInfo>& fields, const json& doc,
                                         const ReadContext* context) {
    if (!doc.is_object()) conversionFailure("an object", doc);
    std::vector<std::function<void(void*)>> staged;
    for (const auto& f : fields) {
        // Skipped before the key is looked up, so a value in doc for such a field raises no error,
        // whatever its type.
        if (!f.inData() || (f.reference && !context)) continue;
        auto it = doc.find(f.name);
        if (it == doc.end()) continue;
        try {
            staged.push_back(f.prepare(*it, context));
        } catch (const ConversionError& e) {
            // Each level of nested records adds its own prefix, so the message reads as a path
            // down to the failing value.
            throw ConversionError("field \"" + f.name + "\": " + e.what());
        }
    }
    // Assignments run in table order, whatever the order of the keys in doc.
    return [staged = std::move(staged)](void* owner) {
        for (const auto& assign : staged) assign(owner);
    };
}

}  // namespace carpark
