/*
 * Converts audio clips to and from scene JSON, writing an empty clip as null and accepting a bare
 * name when reading.
 */
#include "audio/audio_clip.h"

#include "types/codec.h"

namespace carpark {

json Codec<AudioClip>::write(const AudioClip& clip) {
    if (clip.empty()) return nullptr;
    return json{{"name", clip.name}, {"length", clip.length}};
}

AudioClip Codec<AudioClip>::read(const json& j, const ReadContext*) {
    if (j.is_null()) return {};
    // A bare name carries no length, so it stays 0, meaning unknown.
    if (j.is_string()) return {j.get<std::string>(), 0.0f};
    if (!j.is_object()) conversionFailure("a clip name or an object", j);
    AudioClip clip{Codec<std::string>::read(j.value("name", json(""))),
                   Codec<float>::read(j.value("length", json(0.0)))};
    // Zero passes, since it stands for an unknown length.
    if (clip.length < 0.0f)
        throw ConversionError("clip \"" + clip.name + "\" has a negative length");
    return clip;
}

}  // namespace carpark
