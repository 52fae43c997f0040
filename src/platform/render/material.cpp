/*
 * Stores a material's named properties, interpolates them and converts them to and from JSON.
 * Lookups of unset properties fall back to zero or null, so callers need not test first. Picture
 * contents stay out of the JSON: only slot names are written, and reading recreates those slots
 * empty.
 */
#include "render/material.h"

#include <algorithm>

#include "types/codec.h"

namespace carpark {

void Material::describe(RecordFields<Material>& r) {
    r.field("name", &Material::name);
    r.field("ints", &Material::ints);
    r.field("floats", &Material::floats);
    r.field("keywords", &Material::keywords);
    r.field("color", &Material::color);
    r.field("renderQueue", &Material::renderQueue);
}

namespace {
// The key is copied into a string because the int and float maps, unlike the picture map, can't be
// searched by a view.
template <class Map>
auto valueOr(const Map& map, std::string_view key, typename Map::mapped_type fallback) {
    auto it = map.find(std::string(key));
    return it == map.end() ? fallback : it->second;
}
}  // namespace

int Material::getInt(std::string_view property) const {
    return valueOr(ints, property, 0);
}
float Material::getFloat(std::string_view property) const {
    return valueOr(floats, property, 0.0f);
}

// The check keeps each keyword from being added twice; enabling one again leaves its place in the
// order.
void Material::enableKeyword(const std::string& keyword) {
    if (!isKeywordEnabled(keyword)) keywords.push_back(keyword);
}

void Material::disableKeyword(std::string_view keyword) {
    std::erase(keywords, keyword);
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

PictureRef Material::picture(std::string_view property) const {
    auto it = pictures.find(property);
    return it == pictures.end() ? nullptr : it->second;
}

// A float going from 2 to 6 at t = 0.25 becomes 2 + 4 * 0.25 = 3.
void Material::lerp(const Material& from, const Material& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    color = from.color + (to.color - from.color) * t;
    for (const auto& [property, start] : from.floats) {
        auto end = to.floats.find(property);
        if (end != to.floats.end()) floats[property] = start + (end->second - start) * t;
    }
}

json Codec<MaterialRef>::write(const MaterialRef& material) {
    if (!material) return nullptr;
    json out = Codec<Material>::write(*material);
    json slots = json::array();
    for (const auto& [property, picture] : material->pictures) slots.push_back(property);
    out["pictures"] = slots;
    return out;
}

MaterialRef Codec<MaterialRef>::read(const json& j, const ReadContext* context) {
    if (j.is_null()) return nullptr;
    auto material = std::make_shared<Material>(Codec<Material>::read(j, context));
    // A null entry still declares the slot: hasPicture answers true while picture returns null.
    if (auto slots = j.find("pictures"); slots != j.end())
        for (const auto& property : Codec<std::vector<std::string>>::read(*slots))
            material->pictures[property] = nullptr;
    return material;
}

}  // namespace carpark
