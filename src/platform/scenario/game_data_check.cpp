/*
 * Fingerprints the files under the scenes folder and registers the scenario command that compares
 * one of them with a recorded value. The listing and the command share dataFingerprint, so their
 * results can be compared as text.
 */
#include "scenario/game_data_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "scenario/scenario_registry.h"

namespace carpark {

namespace fs = std::filesystem;

std::string dataFingerprint(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "missing";
    uint64_t hash = 14695981039346656037ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        // The cast matters where char is signed: a byte from 0x80 up would be sign-extended,
        // change the upper bits too and give another hash.
        hash ^= static_cast<unsigned char>(*it);
        hash *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero; %016llx keeps leading zeros, so the length is fixed.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::pair<std::string, std::string>> gameDataFingerprints(const fs::path& scenes) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(scenes))
        if (entry.is_regular_file())
            found.emplace_back(entry.path().lexically_relative(scenes).generic_string(),
                               dataFingerprint(entry.path()));
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
}

namespace {

// Inside the scenes folder: relative, and no part of it climbs out.
bool staysInside(const fs::path& file) {
    // A root name is tested separately because on Windows "C:file" is relative, yet joining it
    // could replace the scenes folder.
    if (file.empty() || file.is_absolute() || file.has_root_name()) return false;
    // Judged by the written parts alone, so "a/../b" is refused as well.
    return std::none_of(file.begin(), file.end(),
                        [](const fs::path& part) { return part == ".."; });
}

}  // namespace

void registerGameDataCheck() {
    registerScenarioCommand("data", [](ScenarioLine& line, const ScenarioWords& w) {
        requireWords(w, 3, 3, "data FILE FINGERPRINT");
        const fs::path file = w[1];
        if (!staysInside(file))
            throw ReferenceError("data names a file inside the scenes folder, not " + w[1]);
        const fs::path path = line.scenesFolder() / file;
        // A folder counts as missing too, and a recorded "missing" matches a file that is still
        // absent.
        const std::string now =
            fs::is_regular_file(path) ? dataFingerprint(path) : std::string("missing");
        if (now != w[2])
            throw ReferenceError("the game data has changed since this recording: " + w[1] +
                                 (now == "missing" ? " is gone" : " differs"));
    });
}

}  // namespace carpark
