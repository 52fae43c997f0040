/*
 * Starts the scene's music and plays single effects through one shared source. The first run sets
 * both volumes before the music starts, and publishes the manager in Instance, where
 * CarEffectSounds finds it to read the effects source's volume. The public effect operations all
 * end in playEffect, so they share one clip slot.
 */
#include "level/game_audio_manager.h"

#include "core/type_registry.h"
#include "level/saved_keys.h"

namespace carpark {

PerEngine<Ref<Game_AudioManager>> Game_AudioManager::Instance;

void Game_AudioManager::onFirstRun() {
    Instance.in(engine()) = this;
    AudioSource* music = soundsAudio.get();
    AudioSource* effects = fxAudio.get();
    auto setVolumes = [&](float musicVolume, float effectsVolume) {
        if (music) music->volume = musicVolume;
        if (effects) effects->volume = effectsVolume;
    };
    setVolumes(saved::SVolume.get(engine()), saved::FXVolume.get(engine()));
    // While the mark is 0, the volumes are 0.5 for music and 1 for effects whatever the saved keys
    // hold, and the mark becomes 1. These two values are not written to the saved volumes here.
    int firstRun = saved::FirstRun.get(engine());
    if (firstRun == 0) {
        setVolumes(0.5f, 1.0f);
        saved::FirstRun.set(engine(), 1);
    } else if (firstRun == 1) {
        setVolumes(saved::SVolume.get(engine()), saved::FXVolume.get(engine()));
    }
    if (music) {
        music->setClip(gameMusic);
        music->loop = true;
        music->Play();
    }
}

void Game_AudioManager::ButtonPressSoundEffects() {
    // Clears a loop left on the shared source, which would repeat the click; playEffect itself
    // leaves the loop setting as it finds it.
    if (auto* effects = fxAudio.get()) effects->loop = false;
    playEffect(buttonClick);
}

void Game_AudioManager::playEffect(const AudioClip& clip) {
    AudioSource* effects = fxAudio.get();
    // Without an effects source the call is silent, so callers need no check of their own.
    if (!effects) return;
    effects->setClip(clip);
    effects->Play();
}

void registerGameAudioManager() {
    registerComponent<Game_AudioManager>(
        "Game_AudioManager", [](TypeBuilder<Game_AudioManager>& t) {
            t.field("soundsAudio", &Game_AudioManager::soundsAudio);
            t.field("fxAudio", &Game_AudioManager::fxAudio);
            t.field("buttonClick", &Game_AudioManager::buttonClick);
            t.field("gameMusic", &Game_AudioManager::gameMusic);
            t.field("fireWorks", &Game_AudioManager::fireWorks);
            t.field("victorySound", &Game_AudioManager::victorySound);
            t.field("failSound", &Game_AudioManager::failSound);
            t.operation("FailSoundEffects", &Game_AudioManager::FailSoundEffects);
            t.operation("WinSoundEffects", &Game_AudioManager::WinSoundEffects);
            t.operation("FireWorksSoundEffects", &Game_AudioManager::FireWorksSoundEffects);
            t.operation("ButtonPressSoundEffects", &Game_AudioManager::ButtonPressSoundEffects);
        });
}

}  // namespace carpark
