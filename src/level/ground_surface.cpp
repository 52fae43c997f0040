/*
 * Changes the scene's ground for a while and puts it back, in two ways. GroundSurface does it for
 * as long as it is shown, saving grip, looseness, colour and shape before laying its own.
 * GroundPatch does it while the player's car is on a trigger, with grip and looseness only.
 * Patches share one saved state per engine, taken on entering the first patch and restored on
 * leaving the last, so overlapping patches do not save each other's values.
 */
#include "level/ground_surface.h"

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "engine/engine.h"
#include "physics/rigidbody.h"
#include "render/renderer.h"
#include "types/per_engine.h"

namespace carpark {

namespace {

Material* groundMaterial(GroundCollider& ground) {
    auto* renderer = ground.object().component<Renderer>();
    return renderer && !renderer->materials.empty() ? renderer->materials.front().get() : nullptr;
}

Renderer* groundRenderer(GroundCollider& ground) {
    return ground.object().component<Renderer>();
}

}  // namespace

// The old values must be read before lay() overwrites them, because onHidden lays them back
// through the same method.
void GroundSurface::onShown() {
    GroundCollider* g = ground.get();
    if (!g) return;
    oldGrip_ = g->grip;
    oldLooseness_ = g->looseness;
    if (Material* m = groundMaterial(*g)) oldColour_ = m->color;
    if (Renderer* r = groundRenderer(*g)) oldLook_ = r->shape;
    lay(grip, looseness, colour, look.empty() ? oldLook_ : look);
}

void GroundSurface::onHidden() {
    lay(oldGrip_, oldLooseness_, oldColour_, oldLook_);
}

void GroundSurface::lay(float withGrip, float withLooseness, Color withColour,
                        const std::string& withLook) {
    GroundCollider* g = ground.get();
    if (!g) return;
    g->grip = withGrip;
    g->looseness = withLooseness;
    if (Material* m = groundMaterial(*g)) m->color = withColour;
    if (Renderer* r = groundRenderer(*g)) r->shape = withLook;
}

namespace {

// What the ground held before the car came onto the first patch, and how many it is on now.
struct PatchedGround {
    // Counts patches, not colliders: each patch adds at most one, guarded by its own carOn_.
    int patches = 0;
    float grip = 1.0f, looseness = 0.0f;
};
PerEngine<PatchedGround> patched;

// A collider attached to a body is judged by the body's tag, so an untagged part of the car still
// counts as the car.
bool isPlayerCar(const Collider& c) {
    const Rigidbody* body = c.attachedRigidbody();
    return (body ? body->object() : c.object()).tag() == "Player";
}

GroundCollider* sceneGround(const Engine& engine) {
    return engine.findFirst<GroundCollider>();
}

}  // namespace

void GroundPatch::onTriggerBegan(Collider& other) {
    GroundCollider* g = sceneGround(object().engine());
    if (carOn_ || !g || !isPlayerCar(other)) return;
    carOn_ = true;
    PatchedGround& state = patched.value();
    // Only the first patch saves. Going from patch A onto an overlapping B makes the count 2;
    // saving again there would store A's grip as the ground's own.
    if (state.patches++ == 0) {
        state.grip = g->grip;
        state.looseness = g->looseness;
    }
    g->grip = grip;
    g->looseness = looseness;
}

void GroundPatch::onTriggerEnded(Collider& other) {
    if (isPlayerCar(other)) leave();
}

// A patch hidden under the car has to give up its place in the count, or the count would not get
// back to 0 and the ground would not be restored. carOn_ keeps a later trigger end from counting
// down twice.
void GroundPatch::onHidden() {
    leave();
}

void GroundPatch::leave() {
    if (!carOn_) return;
    carOn_ = false;
    PatchedGround& state = patched.value();
    if (--state.patches > 0) return;
    if (GroundCollider* g = sceneGround(object().engine())) {
        g->grip = state.grip;
        g->looseness = state.looseness;
    }
}

void registerGroundSurface() {
    registerComponent<GroundSurface>("GroundSurface", [](TypeBuilder<GroundSurface>& t) {
        t.field("ground", &GroundSurface::ground);
        t.field("grip", &GroundSurface::grip);
        t.field("looseness", &GroundSurface::looseness);
        t.field("colour", &GroundSurface::colour);
        t.field("look", &GroundSurface::look);
    });
    registerComponent<GroundPatch>("GroundPatch", [](TypeBuilder<GroundPatch>& t) {
        t.field("grip", &GroundPatch::grip);
        t.field("looseness", &GroundPatch::looseness);
    });
}

}  // namespace carpark
