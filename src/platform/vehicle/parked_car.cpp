// The renderer's "car" form: a parked car on its object's first box collider, in one of many
// paints picked by where it stands (pure red, as a hit flashes it, in that), with white bay
// lines either side.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

#include "core/scene_object.h"
#include "physics/collider.h"
#include "render/drawn_forms.h"
#include "render/renderer.h"
#include "vehicle/car_shape.h"

namespace carpark {

namespace {

constexpr float kPaintLift = 0.015f;  // m: bay lines sit just above the ground
constexpr float kLineWidth = 0.15f;   // m
const Color kWhite{0.95f, 0.95f, 0.95f, 1.0f};

const Color kCarPaints[] = {
    {0.75f, 0.1f, 0.1f, 1},   {0.12f, 0.3f, 0.75f, 1}, {0.92f, 0.92f, 0.9f, 1},
    {0.15f, 0.15f, 0.17f, 1}, {0.1f, 0.5f, 0.25f, 1},  {0.95f, 0.7f, 0.1f, 1},
    {0.55f, 0.57f, 0.62f, 1}, {0.45f, 0.2f, 0.6f, 1},  {0.3f, 0.6f, 0.85f, 1}};

Color parkedPaint(Vec3 at, Color material) {
    if (material == Color(1.0f, 0.0f, 0.0f, 1.0f)) return material;  // a hit flash
    const auto cell =
        static_cast<unsigned>(std::lround(at.x * 7.0f) * 31 + std::lround(at.z * 3.0f));
    return kCarPaints[cell % std::size(kCarPaints)];
}

bool parkedCar(const Renderer& renderer, Color colour, std::vector<DrawnPart>& parts) {
    const BoxCollider* collider = renderer.object().component<BoxCollider>();
    if (!collider) return false;
    const WorldShape box = collider->worldShape();
    const Mat4 frame = glm::translate(Mat4(1.0f), box.centre) * glm::mat4_cast(box.rotation);
    const Vec3 size = box.halfExtents * 2.0f;
    appendCarBody(frame, size, parkedPaint(box.centre, colour), CarBodyStyle{}, CarLamps{}, parts);
    const float radius = 0.34f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            appendWheel(Vec3(frame * Vec4(x * (size.x * 0.5f - 0.15f), radius - size.y * 0.5f,
                                          z * size.z * 0.31f, 1.0f)),
                        box.rotation, radius, 0.26f, parts);
    const Mat4 ground = glm::translate(Mat4(1.0f), Vec3(box.centre.x, 0, box.centre.z)) *
                        glm::mat4_cast(box.rotation);
    for (float x : {-1.0f, 1.0f}) {
        const Mat4 line = glm::translate(ground, Vec3(x * (size.x * 0.5f + 0.5f), kPaintLift, 0));
        parts.push_back({PartShape::box, glm::scale(line, Vec3(kLineWidth, 0.01f, size.z + 1.0f)),
                         kWhite, false, PartPattern::plain, 0.0f});
    }
    return true;
}

}  // namespace

void registerParkedCar() {
    registerDrawnForm("car", parkedCar);
}

}  // namespace carpark
