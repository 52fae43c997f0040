// An engine's sources played through a mixer: each playing source is a voice of its clip from
// a clip library, and once a frame the voices follow their sources' volume, pitch and loop flag
// and the engine's listener pause. A source that is destroyed stops its voice.
#pragma once
#include <vector>

#include "audio/audio_mixer.h"
#include "audio/audio_source.h"
#include "audio/clip_library.h"
#include "core/ref.h"

namespace carpark {

class MixedOutput : public AudioOutput {
public:
    // The mixer and the library outlive the output.
    MixedOutput(Engine& engine, AudioMixer& mixer, ClipLibrary& clips)
        : engine_(engine), mixer_(mixer), clips_(clips) {}
    ~MixedOutput() override;
    MixedOutput(const MixedOutput&) = delete;
    MixedOutput& operator=(const MixedOutput&) = delete;

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    void update() override;

    // The voice of a playing source; 0 when it has none.
    VoiceId voiceOf(const AudioSource& source) const;

private:
    struct Playing {
        const AudioSource* key;  // compared only: the source may be gone
        Ref<const AudioSource> source;
        VoiceId voice;
    };
    VoiceControls controlsOf(const AudioSource& source) const;

    Engine& engine_;
    AudioMixer& mixer_;
    ClipLibrary& clips_;
    std::vector<Playing> playing_;
};

}  // namespace carpark
