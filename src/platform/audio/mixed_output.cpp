/*
 * Ties sources to mixer voices through a list that pairs a source's address and Ref with its voice
 * id. play and stop find entries by address, and update passes the current controls on and drops
 * entries whose source is gone.
 */
#include "audio/mixed_output.h"

#include <algorithm>

#include "audio/sound_device.h"
#include "frontend/front_end.h"

namespace carpark {

std::unique_ptr<AudioOutput> makeAudioOutput(Engine& engine) {
    if (SoundDevice* device = FrontEnd::of(engine).sound())
        return std::make_unique<MixedOutput>(engine, device->mixer(), device->clips());
    return nullptr;
}

MixedOutput::~MixedOutput() {
    // The mixer outlives this output, so a looping voice left behind would go on sounding.
    for (const Playing& p : playing_) mixer_.stop(p.voice);
}

VoiceControls MixedOutput::controlsOf(const AudioSource& source) const {
    return {source.volume, source.pitch, source.loop, source.heldByPause()};
}

void MixedOutput::play(const AudioSource& source) {
    // Keeps one entry per address, also when a new source sits where a destroyed one was before
    // update noticed.
    stop(source);
    playing_.push_back(
        {&source, &source, mixer_.start(clips_.find(source.clip.name), controlsOf(source))});
}

void MixedOutput::stop(const AudioSource& source) {
    std::erase_if(playing_, [&](const Playing& p) {
        if (p.key != &source) return false;
        mixer_.stop(p.voice);
        return true;
    });
}

void MixedOutput::update() {
    std::erase_if(playing_, [&](const Playing& p) {
        const AudioSource* source = p.source.get();
        if (source)
            mixer_.control(p.voice, controlsOf(*source));
        else
            mixer_.stop(p.voice);
        // An entry stays while its source lives, even once its voice has ended in the mixer, where
        // control then finds nothing.
        return !source;
    });
}

VoiceId MixedOutput::voiceOf(const AudioSource& source) const {
    for (const Playing& p : playing_)
        if (p.key == &source) return p.voice;
    return 0;
}

}  // namespace carpark
