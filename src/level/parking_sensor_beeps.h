// Parking sensors heard and shown: beside an audio source holding a short beep, it beeps while
// the player car's sensor (Player_Colliders) is trained on an obstacle within `silentAbove` of
// the car's front or rear, the faster the nearer, from a beep every `slowestGap` seconds at
// that distance to one every `fastestGap` at `touchingBelow` and closer, as parking sensors do.
// Front obstacles beep higher than rear ones. An obstacle beside the car, between its front and
// rear ends, is silent: the sensors sit in the bumpers. The distance bar (an image filled from
// the left) shows how near the obstacle is, green far and red near, and is switched off while
// the sensors are silent. Nothing sounds once the level is over (the car is held still).
//
// Registered as "ParkingSensorBeeps".
#pragma once
#include <cstdint>

#include "audio/audio_source.h"
#include "core/component.h"
#include "core/ref.h"
#include "core/scene_object.h"

namespace carpark {

class Collider;
class Image;

class ParkingSensorBeeps : public Component {
public:
    static constexpr float kNone = 1e9f;  // the distance while nothing is sensed

    Ref<SceneObject> distanceBar;
    Ref<AudioSource> volumeFollows;  // the scene's effects, so the effects setting governs it
    float silentAbove = 1.5f;        // m between the car's body and the obstacle
    float touchingBelow = 0.2f;      // m
    float slowestGap = 0.6f;         // s between beeps
    float fastestGap = 0.09f;        // s
    float frontPitch = 1.25f;
    float rearPitch = 1.0f;
    // State.
    float obstacleDistance = kNone;  // m from the car's body, front or rear; kNone: none
    bool obstacleInFront = false;
    float interval = 0.0f;  // s between beeps now; 0 while silent
    int32_t beeps = 0;      // beeps since the scene started

    void onFrame() override;

private:
    void sense();
    void showBar();

    float sinceBeep_ = kNone;
    Ref<Image> barImage_;
};

// How far `obstacle`'s nearest point is from the body of `car` (a box of `halfSize` about the
// car's position, in its own frame), and whether it lies ahead of the car; kNone for a point
// beside the car, between its ends.
struct SensedGap {
    float distance = ParkingSensorBeeps::kNone;
    bool front = false;
};
SensedGap bumperGap(const Transform& car, Vec3 halfSize, const Collider& obstacle);

}  // namespace carpark
