// The control and audio settings. `Settings` shows and stores the steering choice and whether
// each level starts with the control-choice panel; it becomes run-wide the first time it is
// asked for. `UI_AudioManager` is the menu's music and effects, their switches and volumes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"
#include "math/math.h"
#include "ui/controls.h"

namespace carpark {

class Settings : public Component {
public:
    Ref<Toggle> controlToggle;
    std::vector<Ref<SceneObject>> controls;
    std::vector<Ref<SceneObject>> controls_BG;
    std::string activeSprite;
    std::string inActiveSprite;
    int32_t controlnumber = 0;

    // The run-wide one: the first asked for, kept across scene loads from then on.
    static Settings* Instance(Engine& engine);

    void onCreate() override;
    void onFirstRun() override;

    void ControlChecker();
    void Steering() { choose(0); }
    void Buttons() { choose(1); }
    void Tilt() { choose(2); }
    void ToggleForActivation();

private:
    static PerEngine<Ref<Settings>> _instance;
    void showUnchosen();
    void showChosen(int choice);
    void choose(int choice);
};

class UI_AudioManager : public Component {
public:
    static PerEngine<Ref<UI_AudioManager>> Instance;

    Ref<SceneObject> mainMusicToggle;
    Ref<SceneObject> gameMusicToggle;
    Ref<SceneObject> fxToggle;
    Ref<SceneObject> mainMusicToggleBG;
    Ref<SceneObject> gameMusicToggleBG;
    Ref<SceneObject> fxToggleBG;
    Ref<Slider> fxVolume;
    Ref<Slider> soundVolume;
    Ref<Slider> gamemusicVolume;
    Ref<AudioSource> soundsAudio;
    Ref<AudioSource> fxAudio;
    AudioClip musicClip;
    AudioClip buttonClickSound;

    void onFirstRun() override;

    void mainMusicSwitch();
    void gameMusicSwitch();
    void FXEffectsSwitch();
    void SoundsVolumeValueCheck();
    void FXVolumeValueCheck();
    void GMusicVolumeValueCheck();
    void SoundButtonPress();
};

}  // namespace carpark
