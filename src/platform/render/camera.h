// The camera: what a view sees (layers in its culling mask) and how (perspective or
// orthographic projection, clip distances), what it clears to, and where it draws (a render
// target, or the screen without one). Enabled cameras render every frame in the render stage
// (render_system.h); a disabled camera renders only when asked to (render()).
#pragma once
#include <cstdint>
#include <optional>

#include "core/component.h"
#include "math/math.h"
#include "physics/layers.h"
#include "render/render_target.h"

namespace carpark {

enum class ClearMode { skyBox = 1, solidColour = 2, depthOnly = 3, nothing = 4 };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // Vertical degrees while the view is taller than wide, where the same vertical field would
    // crop the sides; 0 keeps fieldOfView.
    float portraitFieldOfView = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, scene units
    float aspect = 16.0f / 9.0f;    // width / height; a landscape phone screen by default
    ClearMode clearMode = ClearMode::skyBox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    LayerMask cullingMask = kAllLayers;
    RenderTargetRef target;  // null: the screen

    void onCreate() override;

    // From the object's pose (the camera looks along its +Z; camera space looks along −Z),
    // unless set explicitly.
    Mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const Mat4& matrix) { worldToCamera_ = matrix; }
    void resetWorldToCameraMatrix() { worldToCamera_.reset(); }
    // From the projection fields, unless set explicitly. Clip space is −1…1 in depth.
    Mat4 projectionMatrix() const { return projectionFor(aspect); }
    // As projectionMatrix, for a view of `viewAspect` (width / height) instead of `aspect`.
    Mat4 projectionFor(float viewAspect) const;
    void setProjectionMatrix(const Mat4& matrix) { projection_ = matrix; }
    void resetProjectionMatrix() { projection_.reset(); }
    bool hasExplicitProjection() const { return projection_.has_value(); }
    // The projection with its near plane replaced by `clipPlane` (camera space, (normal, d)),
    // so that nothing on the plane's negative side is drawn.
    Mat4 obliqueProjection(Vec4 clipPlane) const;

    // Renders now, enabled or not: the before-render step of every component on the objects it
    // sees (active objects with an enabled renderer in the culling mask), once per object, then
    // the drawing, then the after-render step of the listeners on its own object.
    void render();

private:
    std::optional<Mat4> worldToCamera_;
    std::optional<Mat4> projection_;
};

// A component on a camera's object that acts after that camera has rendered.
class AfterRenderListener {
public:
    virtual ~AfterRenderListener() = default;
    virtual void onAfterRender(Camera& camera) = 0;
};

}  // namespace carpark
