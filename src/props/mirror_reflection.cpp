/*
 * Draws a mirror's reflection just before a camera renders the mirror, then hands the picture to
 * the mirror's materials. onBeforeRender drives the work in a fixed order: it opens a
 * ReflectionScope, makes sure the render target exists, finds or makes the reflection camera
 * paired with the viewing camera, renders through it and only then updates the materials. The flag
 * s_InsideRendering is shared by the mirrors of one engine, so it also stops other mirrors from
 * starting a reflection within a reflection. Picture and cameras are kept between frames until
 * onHidden releases them.
 */
#include "props/mirror_reflection.h"

#include <string>

#include "core/type_registry.h"
#include "engine/engine.h"
#include "render/render_system.h"
#include "render/renderer.h"

namespace carpark {

namespace {
// Holds the render state a reflection changes and puts it back however the reflection ends,
// so that a failed reflection does not leave every mirror switched off.
class ReflectionScope {
public:
    // The light count is saved in the initialiser list, before the body can set it to zero, so the
    // destructor puts back the value found on entry.
    ReflectionScope(RenderSystem& system, bool disablePixelLights)
        : system_(system),
          pixelLights_(system.pixelLightCount),
          restorePixelLights_(disablePixelLights) {
        // Winding is put back on the way out.
        MirrorReflection::s_InsideRendering = true;
        if (disablePixelLights) system.pixelLightCount = 0;
    }
    // Runs on early exits and exceptions too. The light count returns to its saved value, while
    // culling and the rendering flag are simply set to false.
    ~ReflectionScope() {
        if (restorePixelLights_) system_.pixelLightCount = pixelLights_;
        system_.invertCulling = false;
        MirrorReflection::s_InsideRendering = false;
    }
    // A copy would run the destructor a second time and could end the reflection state while the
    // first scope is still open.
    ReflectionScope(const ReflectionScope&) = delete;
    ReflectionScope& operator=(const ReflectionScope&) = delete;

private:
    RenderSystem& system_;
    int pixelLights_;
    bool restorePixelLights_;
};

// Layers and render target are left out on purpose of this copy: renderReflection sets its own.
// The sky is touched only when the source clears to a sky box, and a source without a sky material
// switches the copy's sky off, so that no sky from an earlier frame lingers.
void copyCameraSettings(const Camera& from, Camera& to) {
    to.clearMode = from.clearMode;
    to.backgroundColor = from.backgroundColor;
    if (from.clearMode == ClearMode::skyBox) {
        const SkyBox* sky = from.object().component<SkyBox>();
        if (SkyBox* mySky = to.object().component<SkyBox>()) {
            const bool hasSky = sky && sky->material;
            mySky->setEnabled(hasSky);
            if (hasSky) mySky->material = sky->material;
        }
    }
    to.farClip = from.farClip;
    to.nearClip = from.nearClip;
    to.orthographic = from.orthographic;
    to.fieldOfView = from.fieldOfView;
    to.portraitFieldOfView = from.portraitFieldOfView;
    to.aspect = from.aspect;
    to.orthographicSize = from.orthographicSize;
}
}  // namespace

void MirrorReflection::onBeforeRender(Camera& camera) {
    // Rendering the reflection camera can bring control back here for this or another mirror; the
    // flag ends that recursion at the first level.
    if (!isActiveAndEnabled() || s_InsideRendering) return;
    const Renderer* renderer = object().component<Renderer>();
    if (!renderer || !renderer->enabled() || !renderer->material()) return;
    RenderSystem& system = RenderSystem::of(object().engine());
    if (!system.currentCamera()) return;

    ReflectionScope scope(system, m_DisablePixelLights);
    prepareTexture();
    renderReflection(camera, reflectionCamera(camera));
    // A renderer may hold several materials; empty slots and materials without this picture
    // property are passed over.
    for (const auto& material : renderer->materials)
        if (material && material->hasPicture("_ReflectionTex"))
            material->setPicture("_ReflectionTex", m_ReflectionTexture->colour());
}

void MirrorReflection::prepareTexture() {
    // The picture is reused until the requested size changes. Going from 256 to 512, for example,
    // the stored 256 no longer matches and a new 512 x 512 target is made.
    if (m_ReflectionTexture && m_OldReflectionTextureSize == m_TextureSize) return;
    m_ReflectionTexture.reset();
    m_ReflectionTexture = makeRenderTarget(m_TextureSize, m_TextureSize, 16);
    m_ReflectionTexture->name = "__MirrorReflection" + std::to_string(slot());
    m_ReflectionTexture->powerOfTwo = true;
    m_ReflectionTexture->notSaved = true;
    m_OldReflectionTextureSize = m_TextureSize;
}

// Matches cameras by address. The result is null both when there is no entry and when the entry's
// reflection camera has been destroyed.
Camera* MirrorReflection::reflectionCameraFor(const Camera& camera) const {
    for (const auto& [rendering, reflection] : m_ReflectionCameras)
        if (rendering.get() == &camera) return reflection.get();
    return nullptr;
}

// Dead entries go before the search. Otherwise an entry with a live viewer but a lost reflection
// camera would be found first and give null, and another camera would be created on each call.
Camera& MirrorReflection::reflectionCamera(Camera& current) {
    // Entries whose camera is gone, or whose reflection went with a scene, are dropped.
    std::erase_if(m_ReflectionCameras, [&](const auto& entry) {
        if (entry.first && entry.second) return false;
        // If only the viewing camera is gone, its reflection camera still exists and its holder
        // object has to be destroyed along with the entry.
        if (Camera* orphan = entry.second.get()) object().engine().destroy(orphan->object());
        return true;
    });
    if (Camera* existing = reflectionCameraFor(current)) return *existing;

    SceneObject& holder =
        object().engine().createObject("Mirror Refl Camera id" + std::to_string(slot()) + " for " +
                                       std::to_string(current.slot()));
    auto& reflection = holder.addComponent<Camera>();
    holder.addComponent<SkyBox>();
    holder.addComponent<LensFlareLayer>();
    // The camera component stays disabled because renderReflection calls render() on it directly.
    reflection.setEnabled(false);
    holder.transform().setPosition(transform().position());
    holder.transform().setRotation(transform().rotation());
    m_ReflectionCameras.emplace_back(current, reflection);
    return reflection;
}

void MirrorReflection::renderReflection(Camera& current, Camera& reflection) {
    const Vec3 p = transform().position();
    const Vec3 n = transform().up();
    copyCameraSettings(current, reflection);

    // The plane satisfies dot(n, x) + d = 0. With n = (0, 1, 0), p at height 2 and an offset of
    // 0.07, d is -2.07, so the scene is reflected at height 2.07, the same height that
    // cameraSpacePlane uses for clipping.
    const Vec4 plane(n, -glm::dot(n, p) - m_ClipPlaneOffset);
    const Mat4 reflect = reflectionMatrix(plane);
    const Vec3 o = current.transform().position();
    const Vec3 reflectedO = Vec3(reflect * Vec4(o, 1.0f));
    // With column vectors the right-hand matrix acts first: world points are reflected, then taken
    // into the viewing camera's space.
    reflection.setWorldToCameraMatrix(current.worldToCameraMatrix() * reflect);

    // Needs the view matrix set just above, as the clip plane must be in the reflection camera's
    // space. Without the oblique projection, objects behind the mirror could cover the reflection.
    const Vec4 clipPlane = cameraSpacePlane(reflection.worldToCameraMatrix(), p, n, 1.0f);
    reflection.setProjectionMatrix(current.obliqueProjection(clipPlane));

    // Clears bit 4 of the layer mask, so a mask of 31 becomes 15.
    reflection.cullingMask = m_ReflectLayers & ~(1 << kWaterLayer);
    reflection.target = m_ReflectionTexture;

    RenderSystem& system = RenderSystem::of(object().engine());
    // A reflection reverses triangle winding, so culling has to be reversed as well or front faces
    // would be dropped. The caller's ReflectionScope sets it back.
    system.invertCulling = true;
    const Vec3 euler = current.transform().eulerAngles();
    reflection.transform().setPosition(reflectedO);
    reflection.transform().setEulerAngles({0.0f, euler.y, euler.z});
    reflection.render();
    reflection.transform().setPosition(o);
}

// A mirror shown again starts afresh: prepareTexture finds no picture and reflectionCamera finds
// no entries, so both are rebuilt.
void MirrorReflection::onHidden() {
    m_ReflectionTexture.reset();
    for (const auto& [rendering, reflection] : m_ReflectionCameras)
        if (Camera* c = reflection.get()) object().engine().destroy(c->object());
    m_ReflectionCameras.clear();
}

// The plane's normal must have unit length, or the result also scales. For plane (0, 1, 0, -2.07),
// a point at height 5 goes to -5 + 4.14 = -0.86, as far below the plane as it was above.
Mat4 MirrorReflection::reflectionMatrix(Vec4 plane) {
    const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
    // glm is column-major: m[column][row].
    Mat4 m(1.0f);
    m[0] = {1 - 2 * a * a, -2 * b * a, -2 * c * a, 0};
    m[1] = {-2 * a * b, 1 - 2 * b * b, -2 * c * b, 0};
    m[2] = {-2 * a * c, -2 * b * c, 1 - 2 * c * c, 0};
    m[3] = {-2 * a * d, -2 * b * d, -2 * c * d, 1};
    return m;
}

Vec4 MirrorReflection::cameraSpacePlane(const Mat4& worldToCamera, Vec3 position, Vec3 normal,
                                        float sideSign) const {
    const Vec3 offsetPosition = position + normal * m_ClipPlaneOffset;
    const Vec3 cameraPosition = Vec3(worldToCamera * Vec4(offsetPosition, 1.0f));
    // The zero in w keeps the camera's translation out of the direction. A normal of almost no
    // length becomes zero instead of being divided by its length.
    Vec3 cameraNormal = Vec3(worldToCamera * Vec4(normal, 0.0f));
    const float length = glm::length(cameraNormal);
    cameraNormal = length < 0.00001f ? Vec3(0.0f) : cameraNormal / length * sideSign;
    return {cameraNormal, -glm::dot(cameraPosition, cameraNormal)};
}

void registerMirrorReflection() {
    registerComponent<MirrorReflection>("MirrorReflection", [](TypeBuilder<MirrorReflection>& t) {
        t.field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights);
        t.field("m_TextureSize", &MirrorReflection::m_TextureSize);
        t.field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset);
        t.field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers);
        // A copy of a mirror makes its own reflection picture.
        t.field("m_ReflectionTexture", &MirrorReflection::m_ReflectionTexture).copiedWithObject =
            false;
        // The size is left out of copies together with the picture it describes.
        t.field("m_OldReflectionTextureSize", &MirrorReflection::m_OldReflectionTextureSize)
            .copiedWithObject = false;
        t.classField("s_InsideRendering", &MirrorReflection::s_InsideRendering);
    });
}

}  // namespace carpark
