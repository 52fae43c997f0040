// The mixer: plays clips as voices and sums them into one channel of output. Each voice has a
// volume, a pitch (1 plays the clip as recorded, 2 an octave up and in half the time), a loop
// flag and a pause that holds its place in silence. Volume changes, pauses and resumes glide
// over one mixed block so that a sound followed every frame does not crackle. A one-shot voice ends
// at its clip's end. The mixer is safe to use from two threads: the game changes voices while a
// sound device's own thread mixes.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "audio/wav_file.h"

namespace carpark {

struct VoiceControls {
    float volume = 1.0f;  // 0…1
    float pitch = 1.0f;   // kept within kMinPitch…kMaxPitch
    bool loop = false;
    bool paused = false;
};

using VoiceId = uint64_t;

class AudioMixer {
public:
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;

    explicit AudioMixer(int rate = 44100) : rate_(rate) {}
    int rate() const { return rate_; }

    // A new voice at the start of `clip`; an empty clip gives a voice that has ended already.
    VoiceId start(std::shared_ptr<const ClipSamples> clip, const VoiceControls& controls);
    // Nothing for a voice that has ended.
    void control(VoiceId voice, const VoiceControls& controls);
    void stop(VoiceId voice);
    bool playing(VoiceId voice) const;
    std::size_t voiceCount() const;

    // Fills `out` (rate() samples a second) with the sum of the voices, kept within -1…1.
    void mix(std::span<float> out);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const ClipSamples> clip;
        VoiceControls controls;
        double position = 0.0;  // in the clip's samples
        float gain = 0.0f;      // the volume reached at the end of the last block
    };
    // Adds one voice to `out`; false once it has ended.
    bool mixVoice(Voice& voice, std::span<float> out) const;

    mutable std::mutex mutex_;
    int rate_;
    VoiceId next_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace carpark
