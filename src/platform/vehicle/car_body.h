// How a driven car looks: put beside a car controller (and its renderer), it draws the car's
// body in its renderer's paint and style (vehicle/car_shape.h), its wheels where the physics
// puts them (spinning with the car's speed, the front ones turned by the steering), its brake
// lamps lit while the brake pedal is down and its reversing lamps while reverse gear is in.
//
// Registered as "CarBody": style (bodyHeight, cabinLength, cabinWidth, cabinHeight, cabinShift,
// rearWing).
#pragma once
#include "core/component.h"
#include "render/scene_parts.h"
#include "vehicle/car_shape.h"

namespace carpark {

class CarBody : public Component, public PartSource {
public:
    static constexpr float kBrakeLampsFrom = 0.05f;  // share of the brake pedal
    static constexpr float kWheelWidth = 0.26f;      // m

    CarBodyStyle style;

    void appendDrawnParts(Color paint, std::vector<DrawnPart>& parts) const override;
};

}  // namespace carpark
