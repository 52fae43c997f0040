#include "scene/scene_file.h"

#include <fstream>
#include <sstream>

#include "scene/parse_cache.h"
#include "types/codec.h"

namespace carpark {

namespace fs = std::filesystem;

namespace {
void checkInsideFolder(const std::string& file) {
    fs::path path(file);
    bool escapes = file.empty() || path.is_absolute() || path.has_root_name();
    for (const auto& part : path)
        if (part == "..") escapes = true;
    if (escapes)
        throw SceneError(file + ": scene files are named relative to the scenes folder, inside it");
}
}  // namespace

std::string SceneFiles::readText(const std::string& file) const {
    checkInsideFolder(file);
    std::ifstream in(folder_ / file);
    if (!in || fs::is_directory(folder_ / file)) throw SceneError(file + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const json& SceneFiles::read(const std::string& file) {
    if (auto it = cache_.find(file); it != cache_.end()) return *it->second;
    static ParseCache<json> parsed;
    const std::string text = readText(file);
    auto parse = [&] {
        try {
            return json::parse(text);
        } catch (const json::parse_error& e) {
            throw SceneError(file + ": not valid JSON: " + e.what());
        }
    };
    return *(cache_[file] = parsed.get((folder_ / file).string(), text, parse));
}

json SceneFiles::expand(const json& useNode, int depth) {
    if (!useNode["use"].is_string()) throw SceneError("\"use\" names a description file");
    std::string file = useNode["use"].get<std::string>();
    if (depth >= kMaxDepth) throw SceneError(file + ": descriptions use each other in a cycle");
    const json& description = read(file);
    if (!description.is_object()) throw SceneError(file + ": a description is one object");
    if (description.contains("use"))
        return mergeOverrides(*this, expand(description, depth + 1), useNode);
    return mergeOverrides(*this, description, useNode);
}

std::string nodeName(SceneFiles& files, const json& node, int depth) {
    if (!node.is_object() || depth >= SceneFiles::kMaxDepth) return "";
    if (auto it = node.find("name"); it != node.end() && it->is_string())
        return it->get<std::string>();
    auto use = node.find("use");
    if (use == node.end() || !use->is_string()) return "";
    try {
        return nodeName(files, files.read(use->get<std::string>()), depth + 1);
    } catch (const SceneError&) {
        return "";  // the build reports the broken description
    }
}

namespace {
// Merges each override element into the next unmatched base element with the same key,
// or appends it.
template <class KeyOf, class Merge>
void mergeList(json& base, const json& overrides, KeyOf keyOf, Merge merge) {
    if (!overrides.is_array() || !base.is_array()) {
        base = overrides;
        return;
    }
    std::vector<bool> matched(base.size(), false);
    for (const auto& over : overrides) {
        bool merged = false;
        for (std::size_t i = 0; i < base.size() && !merged; ++i) {
            if (matched[i] || keyOf(base[i]) != keyOf(over)) continue;
            matched[i] = merged = true;
            merge(base[i], over);
        }
        if (!merged) base.push_back(over);
    }
}

void mergeObjects(json& base, const json& overrides) {
    if (!base.is_object() || !overrides.is_object()) {
        base = overrides;
        return;
    }
    for (const auto& [key, value] : overrides.items()) base[key] = value;
}
}  // namespace

json mergeOverrides(SceneFiles& files, json base, const json& overrides) {
    for (const auto& [key, value] : overrides.items()) {
        if (key == "use") continue;
        if (key == "transform" && base.contains(key)) {
            mergeObjects(base[key], value);
        } else if (key == "components" && base.contains(key)) {
            mergeList(
                base[key], value,
                [](const json& c) { return c.is_object() ? c.value("type", json()) : json(); },
                [](json& c, const json& over) {
                    for (const auto& [k, v] : over.items()) {
                        if (k == "fields" && c.contains(k))
                            mergeObjects(c[k], v);
                        else
                            c[k] = v;
                    }
                });
        } else if (key == "children" && base.contains(key)) {
            mergeList(
                base[key], value, [&](const json& child) { return json(nodeName(files, child)); },
                [&](json& child, const json& over) {
                    // A "use" child keeps the overrides as its own, applied when it is built.
                    child = mergeOverrides(files, std::move(child), over);
                });
        } else {
            base[key] = value;
        }
    }
    return base;
}

}  // namespace carpark
