#include "level/checkpoint_mark.h"

#include <iterator>

#include "core/type_registry.h"
#include "level/level_objectives.h"
#include "level/player_colliders.h"
#include "render/renderer.h"

namespace carpark {

namespace {

// One colour a place in the chain, none of them the slot's yellow or a hazard's red.
const Color kOrderColours[] = {
    {0.15f, 0.85f, 0.3f, 1}, {0.1f, 0.75f, 0.95f, 1}, {0.3f, 0.4f, 1.0f, 1},
    {0.65f, 0.35f, 1.0f, 1}, {0.95f, 0.3f, 0.8f, 1},  {0.1f, 0.85f, 0.7f, 1},
    {0.55f, 0.9f, 0.15f, 1}, {0.45f, 0.6f, 0.95f, 1}, {0.85f, 0.55f, 1.0f, 1}};
const Vec3 kGrey{0.45f, 0.46f, 0.48f};

}  // namespace

Color CheckpointMark::colourOf(int32_t order, State state) {
    const auto count = static_cast<int32_t>(std::size(kOrderColours));
    const Vec3 own(kOrderColours[((order - 1) % count + count) % count]);
    switch (state) {
        case State::next:
            return {glm::mix(own, Vec3(1.0f), 0.25f), 1.0f};
        case State::passed:
            return {glm::mix(own, kGrey, 0.6f) * 0.75f, 1.0f};
        case State::ahead:
            break;
    }
    return {own, 1.0f};
}

// The chain switches on only the checkpoint to pass next; those before it in the chain have
// been passed.
CheckpointMark::State CheckpointMark::state() {
    const SceneObject* checkpoint = point.get();
    if (checkpoint && checkpoint->activeInTree()) return State::next;
    const PlayerCheckPoints* passed = chain();
    return passed && passed->i >= order ? State::passed : State::ahead;
}

// The player car's chain, looked up again only when the car changes or the chain goes.
const PlayerCheckPoints* CheckpointMark::chain() {
    Player_Colliders* car = Player_Colliders::Instance.get(engine());
    if (car != car_.get() || (car && !chain_.get())) {
        car_ = car;
        chain_ = car ? car->object().component<PlayerCheckPoints>() : nullptr;
    }
    return car ? chain_.get() : nullptr;
}

void CheckpointMark::onFirstRun() {
    renderer_ = object().component<Renderer>();
}

void CheckpointMark::onFrame() {
    Renderer* renderer = renderer_.get();
    if (!renderer) return;
    const State now = state();
    Material& material = renderer->ownMaterial();
    material.color = colourOf(order, now);
    material.setFloat("pulse", now == State::next ? 1.0f : 0.0f);
}

void registerCheckpointMark() {
    registerComponent<CheckpointMark>("CheckpointMark", [](TypeBuilder<CheckpointMark>& t) {
        t.field("point", &CheckpointMark::point);
        t.field("order", &CheckpointMark::order);
    });
}

}  // namespace carpark
