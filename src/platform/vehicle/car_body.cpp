/*
 * Gathers what a car's picture depends on and hands it to the car-shape functions: the box
 * collider gives size and centre, the controller gives lamps and wheel poses. Nothing is kept
 * between calls.
 */
#include "vehicle/car_body.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/scene_object.h"
#include "core/type_registry.h"
#include "physics/collider.h"
#include "vehicle/car_controller.h"

namespace carpark {

void CarBody::appendDrawnParts(Color paint, std::vector<DrawnPart>& parts) const {
    const CarController* car = object().component<CarController>();
    Vec3 size(1.8f, 1.25f, 4.2f);
    Vec3 centre(0.0f);
    if (const auto* box = object().component<BoxCollider>()) {
        size = box->size;
        centre = box->centre;
    }
    const Transform& t = transform();
    // The frame holds only position and rotation, because the size goes to appendCarBody
    // separately.
    const Mat4 frame =
        glm::translate(Mat4(1.0f), t.toWorldPoint(centre)) * glm::mat4_cast(t.rotation());
    CarLamps lamps;
    if (car) {
        lamps.braking = car->inputs().brake >= kBrakeLampsFrom;
        lamps.reversing = car->gear == Gear::reverse;
    }
    appendCarBody(frame, size, paint, style, lamps, parts);
    // Without a controller the body still appears, with its lamps off, but there are no wheel
    // poses to draw.
    if (!car) return;
    for (int w = 0; w < 4; ++w)
        appendWheel(car->wheelPosition(w), car->wheelRotation(w), car->wheelRadius, kWheelWidth,
                    parts);
}

void registerCarBody() {
    registerComponent<CarBody>("CarBody",
                               [](TypeBuilder<CarBody>& t) { t.field("style", &CarBody::style); });
}

}  // namespace carpark
