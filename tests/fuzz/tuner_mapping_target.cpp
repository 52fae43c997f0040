// The JSON object mapping on the remote documents' targets: an overwrite either applies or
// throws MappingError leaving every field exactly as it was.
#include <cstdlib>

#include "core/engine.h"
#include "fuzz_input.h"
#include "level/game_tunner.h"
#include "types/json_mapping.h"

using namespace carpark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    static GameTunner& tuner = engine.createObject("Tuner").addComponent<GameTunner>();
    static const std::string defaults = toJson(tuner).dump();
    overwriteFromJson(tuner, defaults);  // each input starts from the same tuner
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const json before = toJson(tuner);
    try {
        overwriteFromJson(tuner, text);
    } catch (const MappingError&) {
        if (toJson(tuner) != before) std::abort();
    }
    return 0;
}
