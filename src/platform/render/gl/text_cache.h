// Text labels as textures: each (text, pixel size) is rendered once with the interface font,
// its lines centred, and kept while it is drawn; a label not drawn for a while is freed. Without a
// font nothing is drawn and the error log says once where the font was looked for.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "math/math.h"

typedef struct _TTF_Font TTF_Font;

namespace carpark::gl {

struct TextTexture {
    unsigned texture = 0;
    int width = 0, height = 0;  // pixels
    long lastUsed = 0;
};

class TextCache {
public:
    explicit TextCache(std::filesystem::path font);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The label at the largest size up to `pixels` high that fits `box` (pixels), wrapped at its
    // words when one line would be too small to read; null for empty text or without a font.
    const TextTexture* label(const std::string& text, float pixels, Vec2 box);
    // Frees the labels not used in the last few frames.
    void endFrame();

private:
    TTF_Font* font(int size);

    std::filesystem::path fontFile_;
    std::string fontBytes_;  // the fonts read from it while they live
    bool fontMissing_ = false;
    bool libraryStarted_ = false;  // this cache holds one of the font library's start counts
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, TextTexture> labels_;
    long frame_ = 0;
};

// The interface font: $CARPARK_FONT, else the first of the system's sans fonts found.
std::filesystem::path interfaceFont();

}  // namespace carpark::gl
