/*
 * Turns a renderer into simple parts appended to the caller's list. appendParts tries its sources
 * in a fixed order and returns at the first that applies: the named form, a component that draws
 * itself, the enabled colliders, and last a plain sphere. Collider shapes go through
 * colliderParts, and pose() places each unit shape in the world.
 */
#include "render/scene_parts.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/scene_object.h"
#include "core/transform.h"
#include "physics/collider.h"
#include "render/drawn_forms.h"
#include "render/renderer.h"

namespace carpark {

namespace {

constexpr float kGroundSide = 2000.0f;  // m

// Scale applies first, then rotation, then translation, so size is measured along the shape's own
// axes.
Mat4 pose(Vec3 centre, Quat rotation, Vec3 size) {
    return glm::scale(glm::translate(Mat4(1.0f), centre) * glm::mat4_cast(rotation), size);
}

void colliderParts(const Collider& collider, Color colour, bool seeThrough,
                   std::vector<DrawnPart>& parts) {
    const WorldShape s = collider.worldShape();
    const bool blended = seeThrough || collider.isTrigger;
    // The minimum keeps a fainter material as it is: alpha 1 becomes 0.35, but 0.2 stays 0.2.
    if (collider.isTrigger) colour.a = std::min(colour.a, kTriggerAlpha);
    switch (s.kind) {
        case ShapeKind::box:
            // The unit box has side 1, hence the doubled half extents; the unit sphere has radius
            // 1 and is scaled by the radius itself.
            parts.push_back({PartShape::box, pose(s.centre, s.rotation, s.halfExtents * 2.0f),
                             colour, blended});
            break;
        case ShapeKind::sphere:
            parts.push_back(
                {PartShape::sphere, pose(s.centre, s.rotation, Vec3(s.radius)), colour, blended});
            break;
        // A box with a sphere at each end. Radius 0.5 and half segment 1 along y give a 1 x 2 x 1
        // box and spheres centred 1 above and below, 3 long in all.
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
            // The slab's top lies at y = 0: centre -0.05 plus half its 0.1 thickness.
            parts.push_back({PartShape::box,
                             pose(Vec3(s.centre.x, -0.05f, s.centre.z), Quat(1, 0, 0, 0),
                                  Vec3(kGroundSide, 0.1f, kGroundSide)),
                             colour, false, PartPattern::asphalt, 0.0f, false});
            break;
    }
}

}  // namespace

void appendParts(const Renderer& renderer, std::vector<DrawnPart>& parts) {
    const Material* material = renderer.material();
    const Color colour = material ? material->color : Color(1.0f);
    // When appendForm returns false, the renderer falls through to the other sources.
    if (!renderer.shape.empty() && appendForm(renderer, colour, parts)) return;
    const bool seeThrough =
        material && (colour.a < 1.0f || material->renderQueue >= kTransparentQueue);
    const SceneObject& object = renderer.object();
    for (const auto& c : object.components())
        if (const auto* source = dynamic_cast<const PartSource*>(c.get()); source && c->enabled()) {
            source->appendDrawnParts(colour, parts);
            return;
        }
    // Several colliders may each add parts; the flag only holds back the fallback sphere.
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
