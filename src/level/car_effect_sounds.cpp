/*
 * Turns what happens to the player's car into three sounds and running counts. Contacts arrive
 * through onContact, while onFrame compares the checkpoint chain and the brakes with what it saw a
 * frame earlier, so a sound starts on a change and not on a lasting state. The sounds start
 * through play, which takes the volume afresh from the effects source at that moment.
 */
#include "level/car_effect_sounds.h"

#include <cmath>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "level/game_audio_manager.h"
#include "level/level_objectives.h"
#include "level/level_set.h"
#include "level/player_colliders.h"
#include "physics/collider.h"
#include "vehicle/car_controller.h"

namespace carpark {

namespace {
constexpr float kCrashAgain = 0.3f;  // s of game time: one thud for a scrape along a wall
}

// Without an audio manager or an effects source the sound plays at full volume, 1. A volume
// changed later does not reach a squeal that is already looping.
void CarEffectSounds::play(AudioSource* source) const {
    if (!source) return;
    const Game_AudioManager* audio = Game_AudioManager::Instance.get(engine());
    const AudioSource* effects = audio ? audio->fxAudio.get() : nullptr;
    source->volume = effects ? effects->volume : 1.0f;
    source->Play();
}

void CarEffectSounds::onContact(const Contact& contact) {
    const SceneObject* other = contact.otherObject;
    if (!other || (!Player_Colliders::isHazard(other->tag()) && other->layer() != kHazardLayer))
        return;
    const double now = object().engine().clock().gameTime;
    // The gap runs from the last crash heard, not from the last contact: hits at 10.0, 10.2 and
    // 10.35 s give thuds at 10.0 and 10.35. The negative starting value lets the very first hit
    // through even at time 0.
    if (lastCrash_ >= 0.0 && now - lastCrash_ < kCrashAgain) return;
    lastCrash_ = now;
    ++crashes;
    play(crashSound.get());
}

void CarEffectSounds::onFirstRun() {
    chain_ = object().component<PlayerCheckPoints>();
    car_ = object().component<CarController>();
}

void CarEffectSounds::onFrame() {
    followCheckpoints();
    followBrakes();
}

void CarEffectSounds::followCheckpoints() {
    const PlayerCheckPoints* chain = chain_.get();
    const int32_t passed = chain ? chain->i : 0;
    // Two checkpoints passed between frames give one chime.
    if (passed > passed_) {
        ++chimes;
        play(chimeSound.get());
    }
    // Stored when the count falls too, so a chain that starts over from 0 chimes again at 1.
    passed_ = passed;
}

// Either of wheels 0 and 1 on the ground is enough, and reversing counts as well: brake 0.6 at -5
// m/s squeals with the default limits.
void CarEffectSounds::followBrakes() {
    const CarController* car = car_.get();
    const bool hard = car && car->inputs().brake >= squealBrake &&
                      std::abs(car->forwardSpeed()) >= squealSpeed &&
                      (car->wheelGrounded(0) || car->wheelGrounded(1));
    AudioSource* source = squealSound.get();
    if (hard && !squealing && source) {
        source->loop = true;
        play(source);
    } else if (!hard && squealing && source) {
        source->Stop();
    }
    // Follows the brakes even without a source, so it tells of hard braking, not of a sound being
    // heard.
    squealing = hard;
}

void registerCarEffectSounds() {
    registerComponent<CarEffectSounds>("CarEffectSounds", [](TypeBuilder<CarEffectSounds>& t) {
        t.field("crashSound", &CarEffectSounds::crashSound);
        t.field("chimeSound", &CarEffectSounds::chimeSound);
        t.field("squealSound", &CarEffectSounds::squealSound);
        t.field("squealBrake", &CarEffectSounds::squealBrake);
        t.field("squealSpeed", &CarEffectSounds::squealSpeed);
        t.field("crashes", &CarEffectSounds::crashes);
        t.field("chimes", &CarEffectSounds::chimes);
        t.field("squealing", &CarEffectSounds::squealing);
    });
}

}  // namespace carpark
