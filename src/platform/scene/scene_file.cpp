#include "scene/scene_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "device/regular_file.h"
#include "scene/parse_cache.h"
#include "types/codec.h"
#include "types/json_text.h"

namespace carpark {

namespace fs = std::filesystem;

namespace {
// The names between slashes, as a path's parts are; a trailing slash ends with an empty one.
std::vector<std::string_view> partsOf(std::string_view file) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0; from <= file.size();) {
        const std::size_t slash = std::min(file.find('/', from), file.size());
        if (slash > from || slash == file.size()) parts.push_back(file.substr(from, slash - from));
        from = slash + 1;
    }
    return parts;
}

void checkInsideFolder(const std::string& file, const std::vector<std::string_view>& parts) {
    const bool escapes = file.empty() || file.starts_with('/') ||
                         std::find(parts.begin(), parts.end(), "..") != parts.end();
    if (escapes)
        throw SceneError(file + ": scene files are named relative to the scenes folder, inside it");
}

// Reached from the folder's real path through plain names and no link, a file is its own real
// path: found name by name, without resolving the folder's path again for every file. The last
// name's status is then the file's own.
std::optional<fs::path> reachedWithoutLinks(const fs::path& root,
                                            const std::vector<std::string_view>& parts,
                                            struct stat& status) {
    std::string at = root.native();
    for (std::string_view part : parts) {
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        if (!at.ends_with('/')) at += '/';
        at += part;
        if (::lstat(at.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) return std::nullopt;
    }
    return fs::path(std::move(at));
}
}  // namespace

struct SceneFiles::Status {
    struct stat value {};
    bool known = false;  // else the file is stat'ed again where it is read
};

// The file as its real path, which must lie inside the folder's real path: a symbolic link
// may point anywhere inside (the folder itself may be a link), never out of it.
fs::path SceneFiles::resolve(const std::string& file, Status& status) const {
    const std::vector<std::string_view> parts = partsOf(file);
    checkInsideFolder(file, parts);
    std::error_code error;
    if (realFolder_.empty()) realFolder_ = fs::canonical(folder_, error);
    if (error) throw SceneError(file + ": cannot be read: no scenes folder " + folder_.string());
    const fs::path& root = realFolder_;
    if (auto plain = reachedWithoutLinks(root, parts, status.value)) {
        status.known = true;
        return *plain;
    }
    // From the folder's real path, which is absolute: the same file, found without asking for
    // the working folder again.
    const fs::path target = fs::canonical(root / file, error);
    if (error) throw SceneError(file + ": cannot be read");
    if (std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first != root.end())
        throw SceneError(file + ": leads out of the scenes folder through a symbolic link");
    return target;
}

namespace {
// What tells one state of a file from another without reading it: a write changes its change
// time, a replacement its inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// Every load reads the same files again; their texts are kept, shared by every engine and
// thread, and read afresh once a file changes. Taken before the reading, the identity of a file
// that changes meanwhile differs from its next one.
std::shared_ptr<const std::string> readUnlessKnown(const fs::path& file, std::size_t maxBytes,
                                                   const struct stat* found) {
    using Text = std::shared_ptr<const std::string>;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::pair<FileIdentity, Text>> known;
    struct stat status {};
    if (found) status = *found;
    // Unknown to stat: the reading says why it cannot be read.
    if ((!found && ::stat(file.c_str(), &status) != 0) || !S_ISREG(status.st_mode))
        return std::make_shared<const std::string>(readRegularFile(file, maxBytes));
    const FileIdentity identity{status.st_dev, status.st_ino, status.st_size, status.st_mtim,
                                status.st_ctim};
    {
        std::lock_guard lock(mutex);
        auto it = known.find(file.native());
        if (it != known.end() && it->second.first == identity) return it->second.second;
    }
    auto text = std::make_shared<const std::string>(readRegularFile(file, maxBytes));
    std::lock_guard lock(mutex);
    known[file.native()] = {identity, text};
    return text;
}

std::shared_ptr<const std::string> readKept(const fs::path& resolved, const std::string& file,
                                            const struct stat* status) {
    try {
        return readUnlessKnown(resolved, SceneFiles::kMaxFileBytes, status);
    } catch (const FileTooLarge& e) {
        throw SceneError(file + ": " + e.reason + " for a scene or level file");
    } catch (const FileError& e) {
        throw SceneError(file + ": " + e.reason);
    }
}
}  // namespace

std::shared_ptr<const std::string> SceneFiles::readText(const std::string& file) const {
    Status status;
    const fs::path resolved = resolve(file, status);
    return readKept(resolved, file, status.known ? &status.value : nullptr);
}

const json& SceneFiles::read(const std::string& file) {
    if (auto it = cache_.find(file); it != cache_.end()) return *it->second;
    static ParseCache<json> parsed;
    Status status;
    const fs::path resolved = resolve(file, status);
    const auto text = readKept(resolved, file, status.known ? &status.value : nullptr);
    auto parse = [&] {
        try {
            return parseJsonText(*text);
        } catch (const ConversionError& e) {
            throw SceneError(file + ": " + e.what());
        }
    };
    return *(cache_[file] = parsed.get((folder_ / file).string(), text, parse));
}

json SceneFiles::expand(const json& useNode, int depth) {
    if (!useNode["use"].is_string()) throw SceneError("\"use\" names a description file");
    std::string file = useNode["use"].get<std::string>();
    if (std::find(expanding_.begin(), expanding_.end(), file) != expanding_.end()) {
        std::string cycle;
        for (auto it = std::find(expanding_.begin(), expanding_.end(), file);
             it != expanding_.end(); ++it)
            cycle += *it + " > ";
        throw SceneError(file + ": descriptions use each other in a cycle: " + cycle + file);
    }
    if (depth >= kMaxDepth)
        throw SceneError(file + ": descriptions use each other more than " +
                         std::to_string(kMaxDepth) + " deep");
    const json& description = read(file);
    if (!description.is_object()) throw SceneError(file + ": a description is one object");
    if (!description.contains("use")) return mergeOverrides(*this, description, useNode);
    expanding_.push_back(file);
    struct Done {
        std::vector<std::string>& chain;
        ~Done() { chain.pop_back(); }
    } done{expanding_};
    return mergeOverrides(*this, expand(description, depth + 1), useNode);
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
// or appends it. Each element's key is taken once, so a long list merges in linear time.
template <class KeyOf, class Merge>
void mergeList(json& base, const json& overrides, KeyOf keyOf, Merge merge) {
    if (!overrides.is_array() || !base.is_array()) {
        base = overrides;
        return;
    }
    std::unordered_map<std::string, std::deque<std::size_t>> unmatched;  // by key, in order
    for (std::size_t i = 0; i < base.size(); ++i) unmatched[keyOf(base[i]).dump()].push_back(i);
    for (const auto& over : overrides) {
        auto& waiting = unmatched[keyOf(over).dump()];
        if (waiting.empty()) {
            base.push_back(over);
            continue;
        }
        merge(base[waiting.front()], over);
        waiting.pop_front();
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

const std::set<std::string> kObjectKeys = {"name",      "tag",        "layer",    "active",
                                           "transform", "components", "children", "use"};
const std::set<std::string> kTransformKeys = {"position", "rotation", "scale"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

void checkKeys(const json& node, const std::set<std::string>& allowed, const char* what) {
    if (!node.is_object())
        throw ConversionError(std::string("expected a ") + what + " as a JSON object, found " +
                              jsonTypeName(node));
    for (const auto& [key, value] : node.items())
        if (!allowed.count(key))
            throw ConversionError(std::string("unknown ") + what + " key \"" + key + "\"");
}

const json& listAt(const json& node, const char* key) {
    static const json empty = json::array();
    auto it = node.find(key);
    if (it == node.end()) return empty;
    if (!it->is_array()) conversionFailure(std::string("\"") + key + "\" as an array", *it);
    return *it;
}

}  // namespace carpark
