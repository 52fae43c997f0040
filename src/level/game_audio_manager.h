// The gameplay scene's sound: looping music on one source, single effects on another (a new
// effect cuts off the one playing).
#pragma once
#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "core/ref.h"

namespace carpark {

class Game_AudioManager : public Component {
public:
    static PerEngine<Ref<Game_AudioManager>> Instance;

    Ref<AudioSource> soundsAudio;
    Ref<AudioSource> fxAudio;
    AudioClip buttonClick;
    AudioClip gameMusic;
    AudioClip fireWorks;
    AudioClip victorySound;
    AudioClip failSound;

    void onFirstRun() override;

    void FailSoundEffects() { playEffect(failSound); }
    void WinSoundEffects() { playEffect(victorySound); }
    void FireWorksSoundEffects() { playEffect(fireWorks); }
    void ButtonPressSoundEffects();

private:
    void playEffect(const AudioClip& clip);
};

}  // namespace carpark
