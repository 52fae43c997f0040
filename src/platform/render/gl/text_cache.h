// Text labels as textures: each (text, pixel size) is rendered once with the interface font,
// its lines centred, and kept while it is drawn; a label not drawn for a while is freed. Without a
// font nothing is drawn and the error log says once where the font was looked for.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "math/math.h"
#include "render/gl/draw_state.h"
#include "ui/text_fit.h"

namespace carpark::gl {

struct TextTexture {
    unsigned texture = 0;
    int width = 0, height = 0;  // pixels
    long lastUsed = 0;
};

class TextCache {
public:
    // Labels are uploaded through `state`, which then knows what is bound.
    TextCache(std::filesystem::path font, DrawState& state);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The label of a text in a box of `box` pixels at `scale` pixels per interface unit, as
    // TextFitter fits it; null for empty text or without a font.
    const TextTexture* label(const std::string& text, Vec2 box, float scale);
    // Frees the labels not used in the last few frames.
    void endFrame();

private:
    TextFitter fitter_;
    DrawState& state_;
    std::map<std::pair<std::string, int>, TextTexture> labels_;
    long frame_ = 0;
};

using carpark::interfaceFont;

}  // namespace carpark::gl
