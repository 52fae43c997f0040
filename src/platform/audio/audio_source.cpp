/*
 * Keeps a source's playing state and position on the game's side, and tells the engine's output,
 * if there is one, when to start and stop. onFrame moves the position on and either wraps it or
 * stops the source at the clip's length, so a one-shot ends here by its own count without asking
 * the output.
 */
#include "audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_mixer.h"
#include "core/type_registry.h"

namespace carpark {

void AudioSource::setClip(AudioClip newClip) {
    Stop();
    clip = std::move(newClip);
}

void AudioSource::Play() {
    if (clip.empty()) return;
    // Ends a run still in progress, so the output gets a stop before the new play; it does nothing
    // when the source is idle.
    Stop();
    playing = true;
    time = 0.0f;
    if (auto* output = AudioSystem::of(object().engine()).output()) output->play(*this);
}

void AudioSource::Stop() {
    if (!playing) return;
    playing = false;
    if (auto* output = AudioSystem::of(object().engine()).output()) output->stop(*this);
}

bool AudioSource::audible() const {
    return playing && volume > 0.0f && !heldByPause();
}

bool AudioSource::heldByPause() const {
    return object().engine().listenerPaused && !playsThroughPause;
}

void AudioSource::onFrame() {
    const Engine& engine = object().engine();
    if (!playing || heldByPause()) return;
    // The same pitch limits as the mixer's, so that the position keeps pace with the voice heard.
    time += engine.clock().realDeltaTime *
            std::clamp(pitch, AudioMixer::kMinPitch, AudioMixer::kMaxPitch);
    // A clip without a positive length cannot end by time; its source stays playing until it is
    // stopped.
    if (clip.length <= 0.0f || time < clip.length) return;
    if (loop)
        time = std::fmod(time, clip.length);
    else
        Stop();
}

void registerAudioSource() {
    registerComponent<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
        t.field("clip", &AudioSource::clip);
        t.field("volume", &AudioSource::volume);
        t.field("pitch", &AudioSource::pitch);
        t.field("loop", &AudioSource::loop);
        t.field("playsThroughPause", &AudioSource::playsThroughPause);
        t.field("playing", &AudioSource::playing);
        t.operation("Play", &AudioSource::Play);
        t.operation("Stop", &AudioSource::Stop);
    });
}

}  // namespace carpark
