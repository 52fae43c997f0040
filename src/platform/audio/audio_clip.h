// Audio clips: a sound known by its name, with its length. Scenes name clips; a real audio
// output loads the sound of that name.
#pragma once
#include <string>

#include "types/field_info.h"

namespace carpark {

struct AudioClip {
    std::string name;     // empty: no clip
    float length = 0.0f;  // seconds; 0 when unknown: the sound then plays until stopped

    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// In a scene: null (no clip), a name, or {"name", "length"}.
template <>
struct Codec<AudioClip> {
    static std::string name() { return "audioClip"; }
    static json write(const AudioClip& clip);
    static AudioClip read(const json& j, const ReadContext* context = nullptr);
};

}  // namespace carpark
