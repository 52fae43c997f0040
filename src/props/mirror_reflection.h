// The planar mirror, on a flat object whose surface faces along its own up axis. Just before a
// camera renders the mirror, a reflection camera made for that camera renders the scene
// reflected in the mirror's plane, clipped to the space in front of it, into the mirror's
// reflection picture, which the mirror's materials show as "_ReflectionTex". A mirror seen in
// a reflection is not rendered again during that reflection.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/component.h"
#include "core/ref.h"
#include "math/math.h"
#include "render/camera.h"
#include "render/render_target.h"

namespace carpark {

class MirrorReflection : public Component {
public:
    bool m_DisablePixelLights = true;
    int32_t m_TextureSize = 256;  // side of the square reflection picture, pixels
    float m_ClipPlaneOffset = 0.07f;
    int32_t m_ReflectLayers = kAllLayers;
    // Rendering camera → the reflection camera made for it.
    std::vector<std::pair<Ref<Camera>, Ref<Camera>>> m_ReflectionCameras;
    RenderTargetRef m_ReflectionTexture;
    int32_t m_OldReflectionTextureSize = 0;
    static inline PerEngine<bool> s_InsideRendering{false};

    static constexpr int kWaterLayer = 4;

    void onBeforeRender(Camera& camera) override;
    // Releases the reflection picture and the reflection cameras.
    void onHidden() override;

    Camera* reflectionCameraFor(const Camera& camera) const;

    // Reflection across the plane (a, b, c, d): points p with a·x + b·y + c·z + d = 0 stay.
    static Mat4 reflectionMatrix(Vec4 plane);
    // The plane through `position` (pushed out by m_ClipPlaneOffset) facing `normal`, in the
    // space of `worldToCamera`, facing the other way for a negative `sideSign`.
    Vec4 cameraSpacePlane(const Mat4& worldToCamera, Vec3 position, Vec3 normal,
                          float sideSign) const;

private:
    void prepareTexture();
    Camera& reflectionCamera(Camera& current);
    void renderReflection(Camera& current, Camera& reflection);
};

}  // namespace carpark
