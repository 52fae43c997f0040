/*
 * The interface is turned into a flat list of screen boxes, which the pointer lookup then reads
 * backwards. Canvases are sorted, given a scale and walked from the root down, each element's box
 * and alpha feeding its children's. Boxes are worked out in interface units and become pixels only
 * as they are listed. The list holds plain object pointers, so it must not outlive the objects it
 * names.
 */
#include "ui/interface_layout.h"

#include <algorithm>

#include "core/transform.h"
#include "engine/engine.h"
#include "ui/toolkit.h"

namespace carpark {

namespace {

struct Box {
    Vec2 min, max;  // interface units, y upwards
};

// With a parent of 1000 × 500 at the origin, anchors and pivot 0.5 and size 100, both anchors fall
// at 500, 250 and the box spans 450 to 550 by 200 to 300. A local scale of 2 widens it about the
// pivot to 400 to 600 by 150 to 350.
Box place(const Placement& rect, const Transform& transform, const Box& parent) {
    const Vec2 parentSize = parent.max - parent.min;
    const Vec2 anchorMin = parent.min + rect.anchorMinimum * parentSize;
    const Vec2 anchorMax = parent.min + rect.anchorMaximum * parentSize;
    // With anchors at 0 and 1 the span is the parent's, so a size of -20 leaves the element 20
    // smaller.
    const Vec2 size = anchorMax - anchorMin + rect.size;
    const Vec3 local = transform.localPosition();
    const Vec2 pivotAt = anchorMin + rect.pivot * (anchorMax - anchorMin) + rect.anchoredPosition +
                         Vec2(local.x, local.y);
    const Vec3 scale = transform.localScale();
    const Vec2 scaled = size * Vec2(scale.x, scale.y);
    return {pivotAt - rect.pivot * scaled, pivotAt + (Vec2(1.0f) - rect.pivot) * scaled};
}

class Layout {
public:
    Layout(Vec2 screen, float scale, std::vector<LaidOutElement>& out)
        : screen_(screen), scale_(scale), out_(out) {}

    void walk(SceneObject& object, const Box& parent, float alpha) {
        if (!object.activeInTree()) return;
        Box box = parent;
        float turn = 0.0f;
        // A PortraitRect counts only next to an enabled InterfaceRect; without one the element
        // keeps its parent's box.
        if (const auto* rect = object.component<InterfaceRect>(); rect && rect->enabled()) {
            const auto* portrait = object.component<PortraitRect>();
            box = portrait && portrait->enabled() && screen_.y > screen_.x
                      ? place(*portrait, rect->transform(), parent)
                      : place(*rect, rect->transform(), parent);
            turn = -rect->transform().localEulerAngles().z;
        }
        // alpha is this call's own copy, so a group dims its subtree and not its siblings: 0.5
        // inside 0.5 gives 0.25.
        if (const auto* group = object.component<InterfaceGroup>(); group && group->enabled())
            alpha *= group->alpha;
        // Interface units have y upwards; screen pixels from the top.
        out_.push_back({&object,
                        {box.min.x * scale_, screen_.y - box.max.y * scale_},
                        {box.max.x * scale_, screen_.y - box.min.y * scale_},
                        alpha,
                        scale_,
                        turn});
        for (SceneObject* child : object.children()) walk(*child, box, alpha);
    }

private:
    Vec2 screen_;
    float scale_;
    std::vector<LaidOutElement>& out_;
};

// A button with clickable off still counts, so it takes the pointer from what lies under it, and
// the press is then refused.
bool isControl(const SceneObject& object) {
    for (const Component* c : {static_cast<const Component*>(object.component<Button>()),
                               static_cast<const Component*>(object.component<Toggle>()),
                               static_cast<const Component*>(object.component<Slider>())})
        if (c && c->enabled()) return true;
    return false;
}

}  // namespace

Stacking stackingOf(const SceneObject& object) {
    const auto* rect = object.component<InterfaceRect>();
    return rect && rect->enabled() ? rect->stacking : Stacking::apart;
}

float canvasScale(const Canvas& canvas, Vec2 screen) {
    if (canvas.referenceSize.x <= 0.0f || canvas.referenceSize.y <= 0.0f) return canvas.scaleFactor;
    // With a 1920 × 1080 reference, a 720 × 1280 screen gives 720 / 1080, about 0.67, the same as
    // 1280 × 720.
    return std::min(screen.x, screen.y) / std::min(canvas.referenceSize.x, canvas.referenceSize.y);
}

std::vector<LaidOutElement> layOutInterface(const Engine& engine, Vec2 screen) {
    std::vector<LaidOutElement> out;
    std::vector<Canvas*> canvases = engine.findAll<Canvas>();
    // Stable, so canvases of equal order keep the order findAll gave them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* canvas : canvases) {
        if (!canvas->enabled()) continue;
        canvas->scaleFactor = canvasScale(*canvas, screen);
        // Keeps the division below from meeting 0; scaleFactor itself keeps the unfloored value.
        const float scale = std::max(canvas->scaleFactor, 1e-4f);
        Layout layout(screen, scale, out);
        layout.walk(canvas->object(), Box{Vec2(0.0f), screen / scale}, 1.0f);
    }
    return out;
}

SceneObject* controlAt(const std::vector<LaidOutElement>& elements, Vec2 pixel) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // Tested before the modal check, so a modal panel that is faded out blocks nothing.
        if (!it->contains(pixel) || it->alpha < kSeenAlpha) continue;
        if (isControl(*it->object)) return it->object;
        if (stackingOf(*it->object) == Stacking::modal) return nullptr;
    }
    return nullptr;
}

}  // namespace carpark
