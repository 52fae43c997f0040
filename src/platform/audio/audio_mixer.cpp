/*
 * Voices sit in one vector behind one mutex: callers add, adjust and remove them, while mix sums
 * them into a block and drops those that have ended. A control change just stores new targets, and
 * the next mix glides the gain from where the last block left it. The lock is held for the whole
 * pass over the voices, so a change takes effect between blocks and not inside one.
 */
#include "audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace carpark {

namespace {
VoiceControls kept(VoiceControls controls) {
    controls.volume = std::clamp(controls.volume, 0.0f, 1.0f);
    controls.pitch = std::clamp(controls.pitch, AudioMixer::kMinPitch, AudioMixer::kMaxPitch);
    return controls;
}
}  // namespace

VoiceId AudioMixer::start(std::shared_ptr<const ClipSamples> clip, const VoiceControls& controls) {
    std::lock_guard lock(mutex_);
    const VoiceId id = next_++;
    // The id is used up even with nothing to play, so the caller holds one that matches no voice:
    // playing gives false, and control and stop find nothing.
    if (!clip || clip->samples.empty()) return id;
    const VoiceControls c = kept(controls);
    // The gain starts at its target, so a new voice has no fade in; a paused one starts at 0 and
    // waits at position 0.
    voices_.push_back({id, std::move(clip), c, 0.0, c.paused ? 0.0f : c.volume});
    return id;
}

void AudioMixer::control(VoiceId voice, const VoiceControls& controls) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.controls = kept(controls);
}

void AudioMixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool AudioMixer::playing(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [voice](const Voice& v) { return v.id == voice; });
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(voices_, [&](Voice& v) { return !mixVoice(v, out); });
    }
    // Clamped once after the sum, as voices can add up past the range: 0.8 and 0.7 make 1.5, which
    // becomes 1.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

bool AudioMixer::mixVoice(Voice& voice, std::span<float> out) const {
    // A pause fades out over one block, then holds the place.
    const float to = voice.controls.paused ? 0.0f : voice.controls.volume;
    // An empty block must leave here too: going on would set the gain to its target with no sample
    // to glide over.
    if (out.empty() || (voice.controls.paused && voice.gain == 0.0f)) return true;
    const std::vector<float>& s = voice.clip->samples;
    const double size = static_cast<double>(s.size());
    // Clip samples per output sample: a clip at 22050 played at pitch 2 into a 44100 mixer steps
    // by 2 * 22050 / 44100 = 1.
    const double step = voice.controls.pitch * static_cast<double>(voice.clip->rate) / rate_;
    const float from = voice.gain;
    const float count = static_cast<float>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto at = static_cast<std::size_t>(voice.position);
        const float part = static_cast<float>(voice.position - static_cast<double>(at));
        // Between the last sample and the first when looping, else towards silence.
        const float next = at + 1 < s.size() ? s[at + 1] : voice.controls.loop ? s[0] : 0.0f;
        // The + 1 makes the last sample land on the target: from 0 to 1 over four samples the
        // gains are 0.25, 0.5, 0.75 and 1.
        const float gain = from + (to - from) * (static_cast<float>(i) + 1.0f) / count;
        out[i] += gain * (s[at] + (next - s[at]) * part);
        voice.position += step;
        if (voice.position < size) continue;
        if (!voice.controls.loop) return false;
        // The remainder, not one subtraction, because a step can be longer than a short clip: with
        // 3 samples, 2.5 + 4 = 6.5 wraps to 0.5.
        voice.position = std::fmod(voice.position, size);
    }
    voice.gain = to;
    return true;
}

}  // namespace carpark
