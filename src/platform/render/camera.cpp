/*
 * Works out a camera's view and projection matrices and carries out its rendering. A camera adds
 * itself to the engine's render system on creation. Rendering collects the objects to draw, lets
 * their components prepare, hands the enabled renderers to the backend, then notifies listeners on
 * the camera's own object.
 */
#include "render/camera.h"

#include <algorithm>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "log/log.h"
#include "render/render_system.h"
#include "render/renderer.h"

namespace carpark {

void Camera::onCreate() {
    RenderSystem::of(object().engine()).addCamera(*this);
}

Mat4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    // Only position and rotation go in, so scaling the camera's object does not change the view.
    const Mat4 cameraToWorld =
        glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The flip turns the object's forward +Z into the −Z that the projection expects: a point 5
    // units ahead ends up at z = −5.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionFor(float viewAspect) const {
    if (projection_) return *projection_;
    if (orthographic) {
        const float halfWidth = orthographicSize * viewAspect;
        return glm::ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip,
                          farClip);
    }
    // A square view (exactly 1) counts as landscape and keeps fieldOfView.
    const bool portrait = viewAspect < 1.0f && portraitFieldOfView > 0.0f;
    return glm::perspective(glm::radians(portrait ? portraitFieldOfView : fieldOfView), viewAspect,
                            nearClip, farClip);
}

namespace {
float sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Calls `step` on every shown component of `object`, logging what it throws, so that one
// failing component neither stops the others nor the render.
template <class Step>
void forEachShown(SceneObject& object, Step step) {
    // References are gathered first because a step may change the component list; one that is gone
    // by its turn is skipped.
    std::vector<Ref<Component>> components;
    for (const auto& c : object.components()) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            step(*c);
        } catch (const std::exception& e) {
            logger().exception(e.what(), c->describe());
        }
    }
}
}  // namespace

Mat4 Camera::obliqueProjection(Vec4 clipPlane) const {
    Mat4 projection = projectionMatrix();
    // The camera-space point on the far side of the view that lies furthest towards the plane's
    // positive side. The plane must not pass through it, or the division below is by zero.
    const Vec4 corner =
        glm::inverse(projection) * Vec4(sign(clipPlane.x), sign(clipPlane.y), 1.0f, 1.0f);
    const Vec4 scaled = clipPlane * (2.0f / glm::dot(clipPlane, corner));
    // Replaces the matrix's third row, so that clip z + w equals the scaled plane's value. On the
    // plane that is 0, the near limit z = −w; at the corner it is 2 with w = 1, so z = 1, the far
    // limit.
    for (int column = 0; column < 4; ++column)
        projection[column][2] = scaled[column] - projection[column][3];
    return projection;
}

void Camera::render() {
    Engine& engine = object().engine();
    RenderSystem& system = RenderSystem::of(engine);
    std::vector<Ref<SceneObject>> seen;
    for (Renderer* r : engine.findAll<Renderer>()) {
        SceneObject& o = r->object();
        if (!r->enabled() || !inLayerMask(cullingMask, o.layer())) continue;
        // An object with several renderers is listed once, so its components prepare once.
        if (std::find(seen.begin(), seen.end(), &o) == seen.end()) seen.emplace_back(o);
    }
    {
        // This scope covers the preparation and the drawing, and closes before the after-render
        // listeners run.
        RenderSystem::Rendering rendering(system, *this);
        for (auto& ref : seen)
            if (SceneObject* o = ref.get())
                forEachShown(*o, [this](Component& c) { c.onBeforeRender(*this); });
        // Renderers are gathered only now, since the preparation may have destroyed or deactivated
        // objects or switched renderers off.
        std::vector<Renderer*> drawn;
        for (auto& ref : seen)
            if (SceneObject* o = ref.get(); o && o->activeInTree())
                for (const auto& c : o->components())
                    if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->enabled())
                        drawn.push_back(r);
        system.backend().draw(*this, drawn, system.invertCulling);
    }
    forEachShown(object(), [this](Component& c) {
        if (auto* listener = dynamic_cast<AfterRenderListener*>(&c)) listener->onAfterRender(*this);
    });
}

void registerCamera() {
    registerComponent<Camera>("Camera", [](TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView);
        t.field("portraitFieldOfView", &Camera::portraitFieldOfView);
        t.field("nearClip", &Camera::nearClip);
        t.field("farClip", &Camera::farClip);
        t.field("orthographic", &Camera::orthographic);
        t.field("orthographicSize", &Camera::orthographicSize);
        t.field("aspect", &Camera::aspect);
        t.field("clearMode", &Camera::clearMode);
        t.field("backgroundColor", &Camera::backgroundColor);
        t.field("cullingMask", &Camera::cullingMask);
        t.field("target", &Camera::target);
        t.operation("Render", &Camera::render);
    });
}

}  // namespace carpark
