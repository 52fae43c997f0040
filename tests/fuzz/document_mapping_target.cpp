// The JSON object mapping on every remote document's target: the input's first line names the
// document kind ("GameTunner", "AdsDataManager", "OfflineAdsData"), the rest is the document.
// An overwrite either applies or throws MappingError leaving every field exactly as it was, and
// `config --check` finds an error in the document exactly when the overwrite refuses it.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/document_check.h"
#include "core/json_mapping.h"
#include "engine/engine.h"
#include "fuzz_input.h"
#include "startup/remote_data.h"

using namespace carpark;

namespace {

// One live target per kind, and the fields it started with.
struct Target {
    Component* component;
    std::string defaults;
};

Target& targetOf(RemoteData kind) {
    // Kept to the end of the process: at exit, the registries an engine's objects leave would
    // go before a static engine.
    static Engine& engine = *new Engine;
    static std::map<RemoteData, Target> targets;
    auto found = targets.find(kind);
    if (found != targets.end()) return found->second;
    Component& made = engine.createObject(remoteDataName(kind)).addComponent(targetTypeOf(kind));
    return targets.emplace(kind, Target{&made, toJson(made).dump()}).first->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    RemoteData kind;
    if (newline == std::string::npos || !remoteDataNamed(input.substr(0, newline), kind)) return 0;
    Target& target = targetOf(kind);
    overwriteFromJson(*target.component, target.defaults);  // each input starts from the same
    const json before = toJson(*target.component);
    const std::string_view document = std::string_view(input).substr(newline + 1);
    bool refused = false;
    try {
        overwriteFromJson(*target.component, document);
    } catch (const MappingError&) {
        refused = true;
        if (toJson(*target.component) != before) std::abort();
    }
    const auto findings = checkDocument(target.component->type(), document);
    const bool checkerRefuses = std::any_of(findings.begin(), findings.end(),
                                            [](const DocumentFinding& f) { return f.error; });
    if (checkerRefuses != refused) std::abort();
    return 0;
}
