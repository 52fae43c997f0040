#include "render/scene_parts.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/scene_object.h"
#include "core/transform.h"
#include "physics/collider.h"
#include "render/renderer.h"
#include "vehicle/car_controller.h"

namespace carpark {

namespace {

constexpr float kGroundSide = 2000.0f;  // m
constexpr float kGroundGrid = 10.0f;    // m
constexpr float kWheelWidth = 0.26f;    // m
const Color kTyre{0.08f, 0.08f, 0.09f, 1.0f};

Mat4 pose(Vec3 centre, Quat rotation, Vec3 size) {
    return glm::scale(glm::translate(Mat4(1.0f), centre) * glm::mat4_cast(rotation), size);
}

Color tinted(Color c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

void carParts(const CarController& car, Color paint, std::vector<DrawnPart>& parts) {
    const Transform& t = car.transform();
    Vec3 size(1.8f, 1.25f, 4.2f);
    if (const auto* box = car.object().component<BoxCollider>()) size = box->size;
    const Vec3 bodySize(size.x, size.y * 0.5f, size.z);
    const Vec3 body = t.toWorldPoint(Vec3(0.0f, -size.y * 0.12f, 0.0f));
    parts.push_back({PartShape::box, pose(body, t.rotation(), bodySize), paint});
    const Vec3 cabinSize(size.x * 0.84f, size.y * 0.42f, size.z * 0.5f);
    const Vec3 cabin = t.toWorldPoint(Vec3(0.0f, size.y * 0.3f, -size.z * 0.06f));
    parts.push_back({PartShape::box, pose(cabin, t.rotation(), cabinSize), tinted(paint, 0.55f)});
    for (int w = 0; w < 4; ++w) {
        const Vec3 wheelSize(kWheelWidth, car.wheelRadius, car.wheelRadius);
        parts.push_back(
            {PartShape::wheel, pose(car.wheelPosition(w), car.wheelRotation(w), wheelSize), kTyre});
    }
}

void colliderParts(const Collider& collider, Color colour, bool seeThrough,
                   std::vector<DrawnPart>& parts) {
    const WorldShape s = collider.worldShape();
    const bool blended = seeThrough || collider.isTrigger;
    if (collider.isTrigger) colour.a = std::min(colour.a, kTriggerAlpha);
    switch (s.kind) {
        case ShapeKind::box:
            parts.push_back({PartShape::box, pose(s.centre, s.rotation, s.halfExtents * 2.0f),
                             colour, blended});
            break;
        case ShapeKind::sphere:
            parts.push_back(
                {PartShape::sphere, pose(s.centre, s.rotation, Vec3(s.radius)), colour, blended});
            break;
        case ShapeKind::capsule: {
            Vec3 axis(0.0f), size(s.radius * 2.0f);
            axis[static_cast<int>(s.axis)] = s.halfSegment;
            size[static_cast<int>(s.axis)] = s.halfSegment * 2.0f;
            parts.push_back({PartShape::box, pose(s.centre, s.rotation, size), colour, blended});
            for (float end : {-1.0f, 1.0f})
                parts.push_back(
                    {PartShape::sphere,
                     pose(s.centre + s.rotation * (axis * end), s.rotation, Vec3(s.radius)), colour,
                     blended});
            break;
        }
        case ShapeKind::ground:
            parts.push_back({PartShape::box,
                             pose(Vec3(s.centre.x, -0.05f, s.centre.z), Quat(1, 0, 0, 0),
                                  Vec3(kGroundSide, 0.1f, kGroundSide)),
                             colour, false, kGroundGrid});
            break;
    }
}

}  // namespace

void appendParts(const Renderer& renderer, std::vector<DrawnPart>& parts) {
    const Material* material = renderer.material();
    const Color colour = material ? material->color : Color(1.0f);
    const bool seeThrough =
        material && (colour.a < 1.0f || material->renderQueue >= kTransparentQueue);
    const SceneObject& object = renderer.object();
    if (const auto* car = object.component<CarController>()) {
        carParts(*car, colour, parts);
        return;
    }
    bool shaped = false;
    for (const auto& c : object.components())
        if (const auto* collider = dynamic_cast<const Collider*>(c.get());
            collider && collider->enabled()) {
            colliderParts(*collider, colour, seeThrough, parts);
            shaped = true;
        }
    if (shaped) return;
    const Transform& t = renderer.transform();
    parts.push_back({PartShape::sphere, pose(t.position(), t.rotation(), t.lossyScale() * 0.5f),
                     colour, seeThrough});
}

}  // namespace carpark
