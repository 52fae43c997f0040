#include "scene/scene_file.h"

#include <algorithm>
#include <fstream>

#include "scene/parse_cache.h"
#include "types/codec.h"
#include "types/json_text.h"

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

// The file as its real path, which must lie inside the folder's real path: a symbolic link
// may point anywhere inside (the folder itself may be a link), never out of it.
fs::path SceneFiles::resolve(const std::string& file) const {
    checkInsideFolder(file);
    std::error_code error;
    const fs::path root = fs::canonical(folder_, error);
    if (error) throw SceneError(file + ": cannot be read: no scenes folder " + folder_.string());
    const fs::path target = fs::canonical(folder_ / file, error);
    if (error) throw SceneError(file + ": cannot be read");
    if (std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first != root.end())
        throw SceneError(file + ": leads out of the scenes folder through a symbolic link");
    if (!fs::is_regular_file(target, error)) throw SceneError(file + ": not a regular file");
    return target;
}

std::string SceneFiles::readText(const std::string& file) const {
    const fs::path path = resolve(file);
    std::error_code error;
    if (fs::file_size(path, error) > kMaxFileBytes || error)
        throw SceneError(file + ": larger than the limit of " +
                         std::to_string(kMaxFileBytes >> 20) + " MiB for a scene or level file");
    // In pieces up to one byte past the limit, for a file that grows while it is read; a
    // buffer of the limit's size, cleared on every read, cost more than the rest of a load.
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char piece[1 << 16];
    while (text.size() <= kMaxFileBytes && in) {
        in.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw SceneError(file + ": cannot be read");
    if (text.size() > kMaxFileBytes)
        throw SceneError(file + ": larger than the limit of " +
                         std::to_string(kMaxFileBytes >> 20) + " MiB for a scene or level file");
    return text;
}

const json& SceneFiles::read(const std::string& file) {
    if (auto it = cache_.find(file); it != cache_.end()) return *it->second;
    static ParseCache<json> parsed;
    const std::string text = readText(file);
    auto parse = [&] {
        try {
            return parseJsonText(text);
        } catch (const ConversionError& e) {
            throw SceneError(file + ": " + e.what());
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
