/*
 * Changes level props in response to first run, timed calls and trigger contacts. The collision
 * handlers all filter through isPlayer, so other colliders passing through have no effect. The
 * four material modes differ only in the BlendMode they hand to applyBlendMode, which writes it to
 * the material. The delayed triggers share one template: contact starts a routine that waits and
 * then enables a sibling component. The registration function at the end ties the types, fields
 * and operations to the names used for them as strings.
 */
#include "level/scene_triggers.h"

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "physics/collider.h"
#include "props/motion.h"
#include "render/animator.h"
#include "render/renderer.h"

namespace carpark {

namespace {
bool isPlayer(const Collider& other) {
    return other.object().tag() == "Player";
}

// Blend factors as the shaders read them.
constexpr int kBlendZero = 0;
constexpr int kBlendOne = 1;
constexpr int kBlendSourceAlpha = 5;
constexpr int kBlendOneMinusSourceAlpha = 10;

struct BlendMode {
    // The mode functions below fill this struct by position, so reordering members silently
    // changes every mode.
    int source, destination, depthWrite;
    bool alphaTest, alphaBlend, alphaPremultiply;
    int renderQueue;
};

// Properties, then keywords, then the colour (when given), then the queue.
void applyBlendMode(Material& m, const BlendMode& mode, const Color* colour = nullptr) {
    m.setInt("_SrcBlend", mode.source);
    m.setInt("_DstBlend", mode.destination);
    m.setInt("_ZWrite", mode.depthWrite);
    auto keyword = [&m](const char* name, bool on) {
        on ? m.enableKeyword(name) : m.disableKeyword(name);
    };
    // Each keyword is switched on or off explicitly, so none set by an earlier mode stays active.
    keyword("_ALPHATEST_ON", mode.alphaTest);
    keyword("_ALPHABLEND_ON", mode.alphaBlend);
    keyword("_ALPHAPREMULTIPLY_ON", mode.alphaPremultiply);
    // Without a colour the material keeps the one it has.
    if (colour) m.color = *colour;
    m.renderQueue = mode.renderQueue;
}
}  // namespace

void FireWorks::onFirstRun() {
    for (const auto& ref : fireWorks)
        if (ParticleSystem* particles = ref.get()) {
            // The object is switched on first so that Play acts on an active particle system.
            particles->object().setSwitchedOn(true);
            particles->Play();
        }
}

void Flame_Capsule_On_Off::FlameOn() {
    if (SceneObject* flame = Flame_Particles.get()) flame->setSwitchedOn(true);
    // The two calls re-arm each other even when the flame reference is empty: lit from 0 to 3
    // seconds, dark from 3 to 10, lit again at 10. The string has to match the operation name
    // registered below.
    callLater("FlameOff", 3.0f);
}

void Flame_Capsule_On_Off::FlameOff() {
    if (SceneObject* flame = Flame_Particles.get()) flame->setSwitchedOn(false);
    callLater("FlameOn", 7.0f);
}

const Color trans::transColor{1.0f, 1.0f, 1.0f, 125.0f / 255.0f};

void trans::onTriggerBegan(Collider& other) {
    if (!isPlayer(other)) return;
    logger().debug("BikeEnter");
    if (auto* renderer = object().component<Renderer>()) ToTransparentMode(renderer->ownMaterial());
}

void trans::onTriggerEnded(Collider& other) {
    if (!isPlayer(other)) return;
    logger().debug("BikeExit");
    if (auto* renderer = object().component<Renderer>()) ToOpaqueMode(renderer->ownMaterial());
}

void trans::ToOpaqueMode(Material& m) {
    // One and zero give source * 1 + background * 0, so the surface fully replaces what is behind
    // it.
    applyBlendMode(m, {kBlendOne, kBlendZero, 1, false, false, false, Material::kShaderQueue});
}

void trans::ToCutOutMode(Material& m) {
    applyBlendMode(m, {kBlendOne, kBlendZero, 1, true, false, false, 2450});
}

void trans::ToFadeMode(Material& m) {
    // Mixes source * alpha with background * (1 - alpha), and leaves depth unwritten so the
    // surface does not hide things drawn after it.
    applyBlendMode(m, {kBlendSourceAlpha, kBlendOneMinusSourceAlpha, 0, false, true, false, 3000});
}

void trans::ToTransparentMode(Material& m) {
    // The source counts in full and only the background is scaled: at the alpha of transColor,
    // 125/255, about 0.51 of it shows through.
    applyBlendMode(m, {kBlendOne, kBlendOneMinusSourceAlpha, 0, false, false, true, 3000},
                   &transColor);
}

template <class Target, int Seconds>
void DelayedTrigger<Target, Seconds>::onTriggerOngoing(Collider& other) {
    // The template bodies are defined in this source file, so a new DelayedTrigger class must be
    // registered here for them to be instantiated.
    if (isPlayer(other)) startRoutine("Wait", Wait());
}

template <class Target, int Seconds>
Routine DelayedTrigger<Target, Seconds>::Wait() {
    co_await waitSeconds(Seconds);
    // The target is looked up after the wait, and an object without it is passed over. Overlapping
    // waits only repeat the same enable.
    if (auto* target = object().template component<Target>()) target->setEnabled(true);
}

void registerSceneTriggers() {
    registerComponent<FireWorks>("FireWorks", [](TypeBuilder<FireWorks>& t) {
        t.field("fireWorks", &FireWorks::fireWorks);
    });
    registerComponent<Flame_Capsule_On_Off>(
        "Flame_Capsule_On_Off", [](TypeBuilder<Flame_Capsule_On_Off>& t) {
            t.field("Flame_Particles", &Flame_Capsule_On_Off::Flame_Particles);
            t.operation("FlameOn", &Flame_Capsule_On_Off::FlameOn);
            t.operation("FlameOff", &Flame_Capsule_On_Off::FlameOff);
        });
    registerComponent<trans>("trans");
    registerComponent<Detection>("Detection");
    registerComponent<Detector>("Detector");
    registerComponent<AnimationDetector>("AnimationDetector");
    registerComponent<PlaneDown>("PlaneDown");
}

}  // namespace carpark
