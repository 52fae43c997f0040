/*
 * Turns the quoted includes of a source tree into a graph of folders and returns its layering
 * breaches as text. Files are read in sorted order, and each include is resolved to a real file
 * and reduced to a pair of folders. Breaches that one include proves by itself are recorded during
 * that reading. The pairs then become edges, strongly connected groups of folders are found among
 * them, and each group is reported through its shortest cycle. The graph points into the list of
 * includes, so that list must outlive it and stay unchanged.
 */
#include "include_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace carpark::tools {

namespace {

struct Include {
    std::string file;  // relative to the source root
    int line = 0;
    std::string target;  // as written
    std::string from;    // folders
    std::string to;
};

// Paths are compared as text, so root has to be absolute and normalised before anything is
// measured against it.
struct Tree {
    fs::path root;
    fs::path platformRoot() const { return root / "platform"; }
};

bool isSource(const fs::path& path) {
    const auto extension = path.extension();
    return extension == ".h" || extension == ".cpp";
}

// "platform/core" for src/platform/core/..., "level" for src/level/...
std::optional<std::string> folderOf(const Tree& tree, const fs::path& file) {
    const fs::path relative = file.lexically_normal().lexically_relative(tree.root);
    // A leading ".." means the file lies outside the tree, so it belongs to no folder.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    auto part = relative.begin();
    // The platform's own top files (its registration in layer order) sit above its folders.
    if (*part == "platform")
        return std::distance(relative.begin(), relative.end()) < 3
                   ? "platform"
                   : "platform/" + (++part)->string();
    // A file directly in the root, such as src/main.cpp, has one part and no folder; readIncludes
    // leaves out includes from or to it.
    if (std::distance(relative.begin(), relative.end()) < 2) return std::nullopt;
    return part->string();
}

bool isPlatform(const std::string& folder) {
    // The slash keeps a folder such as "platforms" from counting as part of the platform.
    return folder == "platform" || folder.starts_with("platform/");
}

struct Resolution {
    fs::path path;
    // True only when the file was found beside the including one and that folder is not itself an
    // include root.
    bool relative = false;
};

// The compiler's search order: the including file's folder, then the include roots (the
// platform's own, then src/ for the game; a platform file that finds a header only through
// src/ reaches past its root). Beside a file at an include root is the root itself.
std::optional<Resolution> resolve(const Tree& tree, const fs::path& file,
                                  const std::string& target) {
    const fs::path folder = file.parent_path();
    const fs::path beside = (folder / target).lexically_normal();
    if (fs::is_regular_file(beside))
        return Resolution{beside, folder != tree.root && folder != tree.platformRoot()};
    for (const fs::path& root : {tree.platformRoot(), tree.root}) {
        const fs::path rooted = (root / target).lexically_normal();
        if (fs::is_regular_file(rooted)) return Resolution{rooted, false};
    }
    return std::nullopt;
}

std::string where(const Include& include) {
    return include.file + ":" + std::to_string(include.line) + " includes \"" + include.target +
           "\"";
}

std::vector<Include> readIncludes(const Tree& tree, std::vector<std::string>& breaches) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(tree.root))
        if (entry.is_regular_file() && isSource(entry.path())) files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the report stable and settles
    // which include stands for an edge.
    std::sort(files.begin(), files.end());

    std::vector<Include> includes;
    for (const fs::path& file : files) {
        const auto from = folderOf(tree, file);
        if (!from) continue;
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch match;
            if (!std::regex_search(text, match, includeLine)) continue;
            const auto resolved = resolve(tree, file, match[1]);
            // A quoted header found neither beside the file nor under the roots is not part of the
            // graph.
            if (!resolved) continue;
            const auto to = folderOf(tree, resolved->path);
            if (!to) continue;
            Include include{file.lexically_relative(tree.root).generic_string(), line, match[1],
                            *from, *to};
            // One include can break both rules: "../../level/a.h" in platform/core leaves its
            // folder and also reaches the game.
            if (resolved->relative && *to != *from)
                breaches.push_back(where(include) + ", which leaves its folder " + *from);
            if (isPlatform(*from) && !isPlatform(*to))
                breaches.push_back(where(include) + ": the platform reaches the game folder " +
                                   *to);
            includes.push_back(std::move(include));
        }
    }
    return includes;
}

using Graph = std::map<std::string, std::map<std::string, const Include*>>;

// Tarjan's strongly connected components; each one of several folders holds a cycle.
std::vector<std::set<std::string>> tangles(const Graph& graph) {
    // Having an entry in index marks a folder as visited; low is the smallest index known to be
    // reachable through folders still on the stack.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> found;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        index[folder] = low[folder] = next++;
        stack.push_back(folder);
        onStack.insert(folder);
        if (const auto edges = graph.find(folder); edges != graph.end())
            for (const auto& [to, include] : edges->second) {
                if (!index.contains(to)) {
                    visit(to);
                    low[folder] = std::min(low[folder], low[to]);
                } else if (onStack.contains(to)) {
                    // Only folders still on the stack count. One already popped belongs to a
                    // finished component, and using its index would merge separate groups.
                    low[folder] = std::min(low[folder], index[to]);
                }
            }
        // Equal values make this folder the first visited of its component, whose members are
        // everything above it on the stack.
        if (low[folder] != index[folder]) return;
        std::set<std::string> component;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            component.insert(member);
        } while (member != folder);
        // A lone folder is no cycle, because includes within one folder never become edges.
        if (component.size() > 1) found.push_back(std::move(component));
    };
    for (const auto& [folder, edges] : graph)
        if (!index.contains(folder)) visit(folder);
    return found;
}

// The shortest way from `start` back to itself within `members`, breadth first.
std::vector<const Include*> cycleThrough(const Graph& graph, const std::string& start,
                                         const std::set<std::string>& members) {
    // Holds the include that first reached each folder. The start is left out at first, so that
    // arriving back at it is noticed.
    std::map<std::string, const Include*> cameBy;
    std::vector<std::string> frontier{start};
    while (!frontier.empty()) {
        std::vector<std::string> further;
        for (const std::string& folder : frontier) {
            for (const auto& [to, include] : graph.at(folder)) {
                if (!members.contains(to) || cameBy.contains(to)) continue;
                cameBy[to] = include;
                if (to == start) {
                    std::vector<const Include*> path;
                    // Walks the includes backwards; path.empty() lets the first step leave start.
                    // For a -> b -> c -> a it collects c -> a, b -> c, a -> b, which the reverse
                    // puts in order.
                    for (std::string at = start; path.empty() || at != start; at = cameBy[at]->from)
                        path.push_back(cameBy[at]);
                    std::reverse(path.begin(), path.end());
                    return path;
                }
                further.push_back(to);
            }
        }
        frontier = std::move(further);
    }
    // Not reached for a member of a component from tangles, since each can get back to itself
    // within the group.
    return {};
}

std::string describeCycle(const std::vector<const Include*>& cycle,
                          const std::set<std::string>& members) {
    std::string text = "cycle between folders: " + cycle.front()->from;
    for (const Include* include : cycle) text += " -> " + include->to;
    // A cycle has as many includes as folders, so a larger group has members this cycle misses:
    // with a -> b -> a among a, b and c, 3 > 2 and all three are named.
    if (members.size() > cycle.size()) {
        text += " (one of the cycles among";
        for (const std::string& member : members) text += " " + member;
        text += ")";
    }
    for (const Include* include : cycle) text += "\n  " + where(*include);
    return text;
}

}  // namespace

std::vector<std::string> includeGraphBreaches(const fs::path& sourceRoot) {
    const Tree tree{fs::absolute(sourceRoot).lexically_normal()};
    std::vector<std::string> breaches;
    const std::vector<Include> includes = readIncludes(tree, breaches);
    Graph graph;
    for (const Include& include : includes) {
        auto& edges = graph[include.from];
        // Enters the target as a node even if it includes nothing. The edges reference survives
        // the insertion, as std::map does not move its elements.
        graph[include.to];
        // try_emplace keeps the first include for each pair of folders, the earliest by file and
        // line, and later ones are not reported in a cycle.
        if (include.to != include.from) edges.try_emplace(include.to, &include);
    }
    for (const auto& members : tangles(graph)) {
        std::vector<const Include*> shortest;
        for (const std::string& member : members) {
            auto cycle = cycleThrough(graph, member, members);
            // Each search is shortest only for its own start, so every member is tried; on a tie
            // the alphabetically first start wins.
            if (shortest.empty() || cycle.size() < shortest.size()) shortest = std::move(cycle);
        }
        breaches.push_back(describeCycle(shortest, members));
    }
    return breaches;
}

}  // namespace carpark::tools
