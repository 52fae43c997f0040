// Small jobs spread over time that components share: moving an object onto another, counting
// a number up on a slider or a label, switching an object on or off after a delay, calling a
// callback every frame for a while or once later. Each returns a routine for the caller to
// start on one of its components or to wait for from a routine of its own. Moves and delays
// count real time, so they run on while the game is paused; per-frame calls count game time.
// Also a weighted random pick among promoted games.
#pragma once
#include <cstddef>
#include <functional>

#include "core/ref.h"
#include "core/routine.h"
#include "core/scene_object.h"
#include "engine/engine.h"
#include "ui/controls.h"
#include "ui/graphics.h"

namespace carpark {

class Utilities {
public:
    Utilities() = delete;

    // Closes a share of the remaining gap each frame at twice `lerpSpeed`, relative to the
    // starting distance; lands exactly on `endPoint` once within 0.05 and ends a frame later.
    // Rotation follows unless `isPositionOnly`.
    static Routine Lerping(Transform& obj, Transform& endPoint, float lerpSpeed,
                           bool isPositionOnly);

    // Calls `CheckMode` at once and then at the end of every frame while any of `duration`
    // seconds of game time is left: at time scale 0 it calls every frame and never runs out.
    static Routine Call_A_Funtion_IN_UPDATE(std::function<void()> CheckMode, float duration);

    // After `startingDelay` real seconds, moves by the share of `lerpTime` elapsed and lands
    // exactly on `endPoint` once within lerpTime × (1 − accuracy / 100). A lerp time that is
    // not positive cannot be timed: it is logged as an error and the object lands at once.
    static Routine Lerping_In_A_Given_Time(Transform& obj, Transform& endPoint, float lerpTime,
                                           bool isPositionOnly, float startingDelay,
                                           float accuracy);

    // Counts `start` towards `end`, showing the running value on the slider and the label when
    // they are still there. It never ends by itself; counting down leaves the value at `start`.
    static Routine Lerping_Float(float start, float end, float lerpSpeed, Ref<Slider> showingSlider,
                                 Ref<Text> showingText);

    static Routine TurnOff_Obejct_After_A_While(SceneObject& obj, float delay);
    static Routine TurnOn_Obejct_After_A_While(SceneObject& obj, float delay);
    static Routine TurnOn_Obejct_For_A_While(SceneObject& obj, float initialDelay, float duration);
    static Routine Call_A_Funtion_After_A_Delay(std::function<void()> CheckMode, float wait);

    // A game of the list with a chance in proportion to its `promotionFrequency`, drawn from the
    // engine's generator; the earlier game wins a tie; null for an empty list.
    template <class GameList>
    static auto* Get_An_Ad_Based_On_Probablity(GameList& listOfGames);
};

template <class GameList>
auto* Utilities::Get_An_Ad_Based_On_Probablity(GameList& listOfGames) {
    decltype(&listOfGames[0]) chosen = nullptr;
    if (listOfGames.empty()) return chosen;
    float total = 0.0f;
    for (const auto& game : listOfGames) total += game.promotionFrequency / 100.0f;
    const float draw = Engine::current().random().range(0.0f, total);
    float sum = 0.0f;
    for (auto& game : listOfGames) {
        sum += game.promotionFrequency / 100.0f;
        if (sum >= draw) return &game;
    }
    return &listOfGames.back();
}

}  // namespace carpark
