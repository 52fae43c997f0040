/*
 * Recolours the slot's own material each frame from the fill of the detector's slider. The
 * detector and renderer are looked up once, on first run, and a frame that lacks either leaves the
 * colour alone.
 */
#include "level/slot_glow.h"

#include "core/type_registry.h"
#include "level/level_objectives.h"
#include "render/renderer.h"
#include "ui/graphics.h"

namespace carpark {

void SlotGlow::onFirstRun() {
    detector_ = object().component<ParkingDetector>();
    renderer_ = object().component<Renderer>();
}

void SlotGlow::onFrame() {
    const ParkingDetector* detector = detector_.get();
    Renderer* renderer = renderer_.get();
    if (!detector || !renderer) return;
    const SceneObject* bar = detector->parkingSlider.get();
    const Image* image = bar ? bar->component(barImage_) : nullptr;
    // A missing or hidden bar counts as empty, whatever fill its image still holds.
    const float fill = image && bar->activeInTree() ? image->fill() : 0.0f;
    // At half fill, red is 1.0 + (0.15 - 1.0) * 0.5 = 0.575 with the default colours.
    renderer->ownMaterial().color = fill <= 0.0f ? waiting : filling + (parked - filling) * fill;
}

void registerSlotGlow() {
    registerComponent<SlotGlow>("SlotGlow", [](TypeBuilder<SlotGlow>& t) {
        t.field("waiting", &SlotGlow::waiting);
        t.field("filling", &SlotGlow::filling);
        t.field("parked", &SlotGlow::parked);
    });
}

}  // namespace carpark
