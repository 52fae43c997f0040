// The menu's music and effects. The three switches keep their state for the whole run; the
// first menu visit of a run turns each one on, and later visits show them as they were left.
#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/saved_keys.h"
#include "menu/settings.h"
#include "ui/graphics.h"

namespace carpark {

// Set in onFirstRun rather than onCreate, so code that runs during creation cannot count on
// finding this component here.
PerEngine<Ref<UI_AudioManager>> UI_AudioManager::Instance;

namespace {
const Color kSwitchedOn{0.0f, 1.0f, 0.0f, 1.0f};
const Color kSwitchedOff{1.0f, 0.0f, 0.0f, 1.0f};

// Run-wide: one per engine, so every run of the application starts with the switches off.
struct AudioSwitches : FrameStage {
    explicit AudioSwitches(Engine&) {}
    // Each flag holds the state as last switched, true for on. gMusic is also written to the saved
    // data as 1 or 0, while the other two live only here.
    bool mMusic = false;
    bool gMusic = false;
    bool fxEffects = false;
    // Tells the first menu visit, which turns the switches on, from later ones, which only draw
    // them.
    bool shownOnce = false;
};

// Returns a reference, so a change made through it reaches the run-wide state and outlives this
// menu's components.
AudioSwitches& switches(Engine& engine) {
    return engine.subsystem<AudioSwitches>();
}

// Draws a switch without changing its state. The sprite comes from the run-wide Settings and is
// left alone when there is none; the background colour does not depend on it.
void showSwitch(Engine& engine, const Ref<SceneObject>& button, const Ref<SceneObject>& background,
                bool on) {
    Settings* settings = Settings::Instance(engine);
    if (SceneObject* o = button.get())
        if (auto* image = o->component<Image>(); image && settings)
            image->sprite = on ? settings->activeSprite : settings->inActiveSprite;
    if (SceneObject* o = background.get())
        if (auto* image = o->component<Image>()) image->color = on ? kSwitchedOn : kSwitchedOff;
}

void playOrStop(const Ref<AudioSource>& source, bool on) {
    AudioSource* s = source.get();
    if (!s) return;
    if (on)
        s->Play();
    else
        s->Stop();
}
}  // namespace

// Prepares the menu's sound in a fixed order: saved defaults, switches, slider positions, source
// volumes, listeners, then the music clip. Each step reads what an earlier one stored or set, so
// for example the defaults must be written before the sliders load them.
void UI_AudioManager::onFirstRun() {
    Instance.in(engine()) = this;
    // Writes the starting volumes once, while the saved marker is still 0. After that the marker
    // is 1 and the player's own volumes are kept.
    if (saved::FirstRun.get(engine()) == 0) {
        saved::SVolume.set(engine(), 0.5f);
        saved::FXVolume.set(engine(), 1.0f);
        saved::GVolume.set(engine(), 1.0f);
        saved::FirstRun.set(engine(), 1);
    }
    AudioSwitches& state = switches(engine());
    // The flags start false, so one call to each switch turns it on. The mark is set first, so the
    // next visit takes the other branch.
    if (!state.shownOnce) {
        state.shownOnce = true;
        mainMusicSwitch();
        gameMusicSwitch();
        FXEffectsSwitch();
    } else {
        // Only draws the stored states; calling the switch methods here would flip them on every
        // return to the menu.
        showSwitch(engine(), mainMusicToggle, mainMusicToggleBG, state.mMusic);
        showSwitch(engine(), gameMusicToggle, gameMusicToggleBG, state.gMusic);
        showSwitch(engine(), fxToggle, fxToggleBG, state.fxEffects);
    }
    Slider* music = soundVolume.get();
    Slider* effects = fxVolume.get();
    // Set silently, so loading a saved value does not count as the player moving the slider.
    if (music) music->setValueSilently(saved::SVolume.get(engine()));
    if (effects) effects->setValueSilently(saved::FXVolume.get(engine()));
    if (Slider* gameMusic = gamemusicVolume.get())
        gameMusic->setValueSilently(saved::GVolume.get(engine()));
    // The source takes its volume from the slider, so without that slider it keeps the volume it
    // already has.
    if (AudioSource* s = soundsAudio.get(); s && music) s->volume = music->value();
    if (AudioSource* s = fxAudio.get(); s && effects) s->volume = effects->value();
    // Added after the saved values are in place. From here on, moving a slider changes its source
    // and saves the new volume.
    if (music) music->addListener([this](float) { SoundsVolumeValueCheck(); });
    if (effects) effects->addListener([this](float) { FXVolumeValueCheck(); });
    if (AudioSource* s = soundsAudio.get()) {
        // Clip and loop are set before Play. On the first visit mainMusicSwitch has already called
        // Play, before this clip was given, so the music is started again here with the clip in
        // place.
        s->setClip(musicClip);
        s->loop = true;
        // A player who switched the music off keeps it off on coming back to the menu.
        if (state.mMusic) s->Play();
    }
}

// Flips the menu music. Until the last line on still holds the old state, so !on is the new one:
// from false, the switch is drawn on, the source plays, and then true is stored.
void UI_AudioManager::mainMusicSwitch() {
    bool& on = switches(engine()).mMusic;
    showSwitch(engine(), mainMusicToggle, mainMusicToggleBG, !on);
    playOrStop(soundsAudio, !on);
    on = !on;
}

// Works like mainMusicSwitch, but on the effects source.
void UI_AudioManager::FXEffectsSwitch() {
    bool& on = switches(engine()).fxEffects;
    showSwitch(engine(), fxToggle, fxToggleBG, !on);
    playOrStop(fxAudio, !on);
    on = !on;
}

void UI_AudioManager::gameMusicSwitch() {
    bool& on = switches(engine()).gMusic;
    showSwitch(engine(), gameMusicToggle, gameMusicToggleBG, !on);
    // Saves the new state while on still holds the old one: switching off from true stores 0. No
    // source is played or stopped here.
    saved::gMusic.set(engine(), on ? 0 : 1);
    on = !on;
}

// Runs on each move of the music slider: a value of 0.3 goes to the source at once and is saved.
// Without a source it is still saved.
void UI_AudioManager::SoundsVolumeValueCheck() {
    Slider* slider = soundVolume.get();
    if (!slider) return;
    if (AudioSource* s = soundsAudio.get()) s->volume = slider->value();
    saved::SVolume.set(engine(), slider->value());
}

void UI_AudioManager::FXVolumeValueCheck() {
    Slider* slider = fxVolume.get();
    if (!slider) return;
    if (AudioSource* s = fxAudio.get()) s->volume = slider->value();
    saved::FXVolume.set(engine(), slider->value());
}

void UI_AudioManager::GMusicVolumeValueCheck() {
    // Only saves the value; none of this component's sources follows it.
    if (Slider* slider = gamemusicVolume.get()) saved::GVolume.set(engine(), slider->value());
}

void UI_AudioManager::SoundButtonPress() {
    AudioSource* s = fxAudio.get();
    if (!s) return;
    // The clip is set on every press, so the click plays whatever clip the source held before.
    s->setClip(buttonClickSound);
    s->Play();
}

void registerUiAudioManager() {
    registerComponent<UI_AudioManager>("UI_AudioManager", [](TypeBuilder<UI_AudioManager>& t) {
        using A = UI_AudioManager;
        t.field("mainMusicToggle", &A::mainMusicToggle);
        t.field("gameMusicToggle", &A::gameMusicToggle);
        t.field("fxToggle", &A::fxToggle);
        t.field("mainMusicToggleBG", &A::mainMusicToggleBG);
        t.field("gameMusicToggleBG", &A::gameMusicToggleBG);
        t.field("fxToggleBG", &A::fxToggleBG);
        t.field("fxVolume", &A::fxVolume);
        t.field("soundVolume", &A::soundVolume);
        t.field("gamemusicVolume", &A::gamemusicVolume);
        t.field("soundsAudio", &A::soundsAudio);
        t.field("fxAudio", &A::fxAudio);
        t.field("musicClip", &A::musicClip);
        t.field("buttonClickSound", &A::buttonClickSound);
        t.operation("mainMusicSwitch", &A::mainMusicSwitch);
        t.operation("gameMusicSwitch", &A::gameMusicSwitch);
        t.operation("FXEffectsSwitch", &A::FXEffectsSwitch);
        t.operation("SoundsVolumeValueCheck", &A::SoundsVolumeValueCheck);
        t.operation("FXVolumeValueCheck", &A::FXVolumeValueCheck);
        t.operation("GMusicVolumeValueCheck", &A::GMusicVolumeValueCheck);
        t.operation("SoundButtonPress", &A::SoundButtonPress);
    });
}

}  // namespace carpark
