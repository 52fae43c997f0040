/*
 * Turns the laid-out elements into quads, staged in the order given and drawn together at the end,
 * so later elements lie over earlier ones. Because staged quads hold only texture names, the
 * textures must live until that draw is done. Textures of changing pictures last one frame and are
 * then deleted, while sprite textures stay until the destructor.
 */
#include "render/gl/interface_drawing.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "core/scene_object.h"
#include "ui/toolkit.h"

namespace carpark::gl {

namespace {
const Color kPlate{0.10f, 0.12f, 0.16f, 0.82f};
const Color kPlateOff{0.25f, 0.25f, 0.27f, 0.6f};
const Color kEdge{0.95f, 0.75f, 0.15f, 1.0f};
const Color kTrack{0.2f, 0.2f, 0.22f, 0.9f};
const Color kShadow{0.0f, 0.0f, 0.0f, 0.55f};
constexpr float kShadowUnits = 3.0f;  // interface units the text's shadow falls down and right
// Screen pixels, so the edge stays equally thick at any interface scale.
constexpr float kEdgePixels = 3.0f;
constexpr float kControlRounding = 0.22f;  // of a control's shorter side
constexpr float kCardRounding = 28.0f;     // interface units
constexpr float kCardShadowDrop = 12.0f;   // interface units the card's shadow falls
const Color kCardShadow{0.0f, 0.0f, 0.0f, 0.45f};

// Multiplies into the colour's own alpha, so fades add up: 0.8 faded by 0.5 gives 0.4.
Color faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Held down, a button darkens; one that cannot be clicked goes grey and see-through.
Color controlLook(Color c, const Button* button) {
    if (!button) return c;
    if (!button->clickable) {
        // The mean brightness is squeezed into 0.1 to 0.9, so even a black or white button changes
        // its look when it cannot be clicked.
        const float grey = (c.r + c.g + c.b) / 3.0f;
        return {grey * 0.8f + 0.1f, grey * 0.8f + 0.1f, grey * 0.8f + 0.1f, c.a * 0.6f};
    }
    if (button->held()) return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
    return c;
}

// A disabled button or toggle does not count, and its image is then drawn like one without a
// control.
bool isControl(const SceneObject& o) {
    const Button* b = o.component<Button>();
    const Toggle* t = o.component<Toggle>();
    return (b && b->enabled()) || (t && t->enabled());
}
}  // namespace

InterfaceDrawing::InterfaceDrawing(DrawState& state)
    : state_(state), text_(interfaceFont(), state) {}

InterfaceDrawing::~InterfaceDrawing() {
    for (auto& [picture, texture] : pictures_) glDeleteTextures(1, &texture);
    for (auto& [picture, texture] : sprites_) glDeleteTextures(1, &texture);
}

void InterfaceDrawing::draw(const std::vector<LaidOutElement>& elements, Vec2 screen) {
    // Kept for coversScreen, which drawElement relies on below.
    screen_ = screen;
    // Without a depth test the order of drawing alone decides what lies on top.
    state_.setDepthTest(false);
    state_.setBlending(true);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const LaidOutElement& e : elements) drawElement(e);
    // Must come before the clean-up below, as the staged quads still name those textures.
    quads_.draw(state_, screen);
    text_.endFrame();
    // Pictures change from frame to frame (a camera's target); their textures are refilled.
    for (auto& [picture, texture] : pictures_) state_.deleteTexture(texture);
    // With the entries gone, pictureTexture uploads the pictures afresh next frame.
    pictures_.clear();
}

// The parts of one element are staged from back to front: image, picture, the plain control's
// plates, and the text last, so that a label lies over its plate.
void InterfaceDrawing::drawElement(const LaidOutElement& e) {
    const SceneObject& o = *e.object;
    const Image* image = o.component<Image>();
    if (image && image->enabled()) {
        Vec2 max = e.max;
        // A partly filled image is cut at the right: from 100 to 300 with a fill of 0.25 it ends
        // at 150.
        max.x = e.min.x + (e.max.x - e.min.x) * image->fill();
        const Color colour = faded(image->color, image->drawnAlpha * e.alpha);
        // Sprites keep their square shape, centred in the rectangle.
        const float half = std::min(e.max.x - e.min.x, e.max.y - e.min.y) * 0.5f;
        // Looked up at the side length it will be drawn with. When nothing is found, the element
        // falls through to the untextured shapes below.
        const Picture* sprite =
            image->sprite.empty() ? nullptr : spritePictures_.find(image->sprite, half * 2.0f);
        if (sprite) {
            const Vec2 centre = (e.min + e.max) * 0.5f;
            // The right edge runs from centre - half at fill 0 to centre + half at fill 1, and
            // lies on the centre at 0.5. The same fill is passed as the texture's width, so the
            // sprite is cut off and not squeezed.
            quad(centre - Vec2(half), centre + Vec2(half * (2.0f * image->fill() - 1.0f), half),
                 colour, pictureTexture(*sprite, true), e.turn, image->fill());
        } else if (isControl(o) && !coversScreen(e)) {
            // A control as large as the screen (a full-screen ad taking every tap) stays square.
            quad(e.min, max, controlLook(colour, o.component<Button>()), 0, e.turn, 1.0f,
                 kControlRounding * std::min(e.max.x - e.min.x, e.max.y - e.min.y));
        } else if (isCard(e)) {
            // A card stands apart from the scene behind it: rounded, on a soft shadow.
            const float rounding = kCardRounding * e.scale;
            // Screen y grows downwards, so a positive drop moves the shadow down.
            const Vec2 drop(0.0f, kCardShadowDrop * e.scale);
            // Staged ahead of the card to lie beneath it, and faded by the card's alpha so that
            // both fade together: at 0.5 the shadow's alpha is 0.225.
            quad(e.min + drop, max + drop, faded(kCardShadow, colour.a), 0, e.turn, 1.0f, rounding);
            quad(e.min, max, colour, 0, e.turn, 1.0f, rounding);
        } else {
            quad(e.min, max, colour, 0, e.turn);
        }
    }
    // A picture without width is passed over, so no empty texture is made for it. The white tint
    // leaves its colours as they are.
    if (const auto* picture = o.component<PictureImage>();
        picture && picture->enabled() && picture->picture && picture->picture->width > 0)
        quad(e.min, e.max, faded(Color(1.0f), e.alpha), pictureTexture(*picture->picture), e.turn);
    // An enabled image takes the place of the plain control, so the plates, marks and knobs below
    // are left out.
    const bool plain = !image || !image->enabled();
    if (const auto* button = o.component<Button>(); button && button->enabled() && plain) {
        const float rounding = kControlRounding * std::min(e.max.x - e.min.x, e.max.y - e.min.y);
        // A larger quad behind the plate shows as its edge. The rounding grows by the same 3
        // pixels, so both corners share a centre: a 200 by 50 button has a radius of 11 inside and
        // 14 outside.
        quad(e.min - Vec2(kEdgePixels), e.max + Vec2(kEdgePixels), faded(kEdge, e.alpha), 0, 0.0f,
             1.0f, rounding + kEdgePixels);
        quad(e.min, e.max,
             controlLook(faded(button->clickable ? kPlate : kPlateOff, e.alpha), button), 0, 0.0f,
             1.0f, rounding);
    }
    if (const auto* toggle = o.component<Toggle>(); toggle && toggle->enabled() && plain) {
        const float side = std::min(e.max.x - e.min.x, e.max.y - e.min.y);
        // The box is a square at the top left, as long as the shorter side. The mark for "on" is
        // inset by a quarter: with a side of 40 it spans 10 to 30.
        const Vec2 box = e.min + Vec2(side);
        quad(e.min, box, faded(kEdge, e.alpha));
        quad(e.min + Vec2(kEdgePixels), box - Vec2(kEdgePixels), faded(kPlate, e.alpha));
        if (toggle->isOn())
            quad(e.min + Vec2(side * 0.25f), box - Vec2(side * 0.25f), faded(kEdge, e.alpha));
    }
    if (const auto* slider = o.component<Slider>(); slider && slider->enabled() && plain) {
        // With a height of 50, h is 10, the track is 20 thick and the knob 40 wide and of full
        // height.
        const float middle = (e.min.y + e.max.y) * 0.5f, h = (e.max.y - e.min.y) * 0.2f;
        quad({e.min.x, middle - h}, {e.max.x, middle + h}, faded(kTrack, e.alpha));
        // At the values 0 and 1 the knob's centre lies on the rectangle's ends, so half of it
        // reaches beyond them.
        const float x = e.min.x + (e.max.x - e.min.x) * slider->value();
        quad({x - h * 2.0f, e.min.y}, {x + h * 2.0f, e.max.y}, faded(kEdge, e.alpha));
    }
    if (const auto* text = o.component<Text>(); text && text->enabled()) {
        const Vec2 size = e.max - e.min;
        if (const TextTexture* label = text_.label(text->text, size, e.scale)) {
            // The quad takes the label's own pixel size, not the element's, so the text is not
            // stretched.
            const Vec2 half(static_cast<float>(label->width) * 0.5f,
                            static_cast<float>(label->height) * 0.5f);
            const Vec2 centre = (e.min + e.max) * 0.5f;
            // A soft shadow keeps white text readable on light plates.
            const Vec2 drop(std::max(1.0f, kShadowUnits * e.scale));
            // The same texture tinted black serves as the shadow, so shadow and text can share one
            // run in the batch.
            quad(centre - half + drop, centre + half + drop, faded(kShadow, e.alpha),
                 label->texture);
            quad(centre - half, centre + half, faded(Color(1.0f), e.alpha), label->texture);
        }
    }
}

// Half a pixel of slack on each side lets a layout that is off by a rounding error still count as
// covering the screen.
bool InterfaceDrawing::coversScreen(const LaidOutElement& e) const {
    return e.min.x <= 0.5f && e.min.y <= 0.5f && e.max.x >= screen_.x - 0.5f &&
           e.max.y >= screen_.y - 0.5f;
}

// A surface that does not cover the whole screen: a panel's card.
bool InterfaceDrawing::isCard(const LaidOutElement& e) const {
    return stackingOf(*e.object) == Stacking::surface && !coversScreen(e);
}

// Screen pixels from the top left; `turn` degrees clockwise about the centre; `width` of the
// texture from its left; corners rounded by `rounding` pixels.
void InterfaceDrawing::quad(Vec2 min, Vec2 max, Color colour, unsigned texture, float turn,
                            float width, float rounding) {
    // Invisible or empty quads, such as an image with a fill of 0, never reach the batch.
    if (colour.a <= 0.0f || max.x <= min.x || max.y <= min.y) return;
    quads_.add({.centre = (min + max) * 0.5f,
                .size = max - min,
                .turn = turn * 3.14159265f / 180.0f,
                .width = width,
                .rounding = rounding,
                .colour = colour,
                .texture = texture});
}

unsigned InterfaceDrawing::pictureTexture(const Picture& picture, bool kept) {
    // A missing entry is created as 0, a name GL never gives to a texture, so 0 means that it
    // still has to be uploaded. For a kept sprite the pixels are read this one time.
    unsigned& texture = kept ? sprites_[&picture] : pictures_[&picture];
    if (texture) return texture;
    glGenTextures(1, &texture);
    // Bound through state_, so that its copy stays right for the draws that follow.
    state_.bindTexture(0, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.pixels.data());
    // GL's default filter expects mipmaps, and without them the texture would be incomplete and
    // not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped, so that filtering at an edge does not blend in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace carpark::gl
