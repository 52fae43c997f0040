// What the interface draws: text labels, images from named sprites and images that show a
// picture. Drawing itself belongs to the render stage; these hold what it reads.
//
// Registered types and fields:
//   "Text"          text, size (FontSize: the font's interface units at most, shrunk to fit its
//                   box; 0, the default, is as large as the box allows; scenes name a step
//                   of the look's type scale, as "size": "button")
//   "Image"         color (RGBA 0…1, default opaque white), sprite (by name), fill (0…1,
//                   default 1), enabled (the component's switch), drawnAlpha (default 1)
//   "PictureImage"  picture (set by code, not by scenes), enabled (the component's switch)
#pragma once
#include <optional>
#include <string>

#include "core/component.h"
#include "math/math.h"
#include "picture/picture.h"

namespace carpark {

struct FontSize {
    float units = 0.0f;
};

class Text : public Component {
public:
    std::string text;
    FontSize size;
};

class Image : public Component {
public:
    Color color{1.0f};
    std::string sprite;
    // The alpha the image is drawn with on top of its colour's, moved by fades.
    float drawnAlpha = 1.0f;

    float fill() const { return fill_; }
    // Kept within 0…1.
    void setFill(float amount);

    // Fades the drawn alpha from where it is now to `alpha` over `seconds` of game time, or of
    // real time. Each call starts a new fade from the current drawn alpha; 0 seconds sets it
    // at once. The fade advances in the image's frame step, so it waits while it is hidden.
    void fadeDrawnAlpha(float alpha, float seconds, bool realTime);

    void onFrame() override;

private:
    struct Fade {
        float from = 1.0f;
        float to = 1.0f;
        float seconds = 0.0f;
        float elapsed = 0.0f;
        bool realTime = false;
    };
    float fill_ = 1.0f;
    std::optional<Fade> fade_;
};

class PictureImage : public Component {
public:
    PictureRef picture;
};

}  // namespace carpark
