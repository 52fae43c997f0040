// Draws the laid-out interface over the 3D view: images as coloured quads or as their named
// sprite tinted by their colour (their fill from the left, their drawn alpha, turned by their
// rotation), pictures as textures, buttons, toggles and sliders without an
// image of their own as plain plates, and text labels centred in their rectangles. Controls
// have rounded corners, darken while held and go grey when they cannot be clicked; a surface
// smaller than the screen (a panel's card) is rounded and casts a shadow.
#pragma once
#include <map>
#include <vector>

#include "render/gl/draw_state.h"
#include "render/gl/quad_batch.h"
#include "render/gl/sprite_pictures.h"
#include "render/gl/text_cache.h"
#include "ui/interface_layout.h"

namespace carpark {
struct Picture;
}

namespace carpark::gl {

class InterfaceDrawing {
public:
    explicit InterfaceDrawing(DrawState& state);
    ~InterfaceDrawing();
    InterfaceDrawing(const InterfaceDrawing&) = delete;
    InterfaceDrawing& operator=(const InterfaceDrawing&) = delete;

    void draw(const std::vector<LaidOutElement>& elements, Vec2 screen);

private:
    void drawElement(const LaidOutElement& e);
    void quad(Vec2 min, Vec2 max, Color colour, unsigned texture = 0, float turn = 0.0f,
              float width = 1.0f, float rounding = 0.0f);
    bool coversScreen(const LaidOutElement& e) const;
    bool isCard(const LaidOutElement& e) const;
    // Sprites are `kept`; other pictures change from frame to frame and are refilled.
    unsigned pictureTexture(const Picture& picture, bool kept = false);

    DrawState& state_;
    QuadBatch quads_;
    TextCache text_;
    SpritePictures spritePictures_;
    Vec2 screen_{1.0f};
    std::map<const Picture*, unsigned> pictures_;
    std::map<const Picture*, unsigned> sprites_;
};

}  // namespace carpark::gl
