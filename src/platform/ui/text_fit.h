// How a text label fits its box: the font size and lines the interface draws it at. Drawing
// and the layout check share it, so what the check measures is what the player sees. A label
// is as tall as 0.62 of its box (at most its own font size, or 64 interface units without one:
// a tall box holds lines, not a giant) and made smaller to fit 0.94 of the box's width; a text of
// several words that would come out much smaller that way is wrapped at its words instead, at the
// largest size whose lines fit the box (a word is never broken). Its own line breaks always start a
// new line.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "math/math.h"

typedef struct _TTF_Font TTF_Font;

namespace carpark {

struct FontLibrary;

struct FittedText {
    int size = 0;  // font pixels
    std::vector<std::string> lines;
    Vec2 extent{0.0f};  // pixels the lines cover, centred in the box
};

class TextFitter {
public:
    explicit TextFitter(std::filesystem::path font);
    ~TextFitter();
    TextFitter(const TextFitter&) = delete;
    TextFitter& operator=(const TextFitter&) = delete;

    // The label of `text` in a box of `box` pixels, `scale` pixels per interface unit, at most
    // `mostUnits` interface units tall (0: the default most); none for empty text, a box too
    // small for any text, or without a font.
    std::optional<FittedText> fit(const std::string& text, Vec2 box, float scale,
                                  float mostUnits = 0.0f);
    // The font at `size` pixels, or null (the error log says once where it was looked for).
    TTF_Font* font(int size);

private:
    const FontLibrary* library_ = nullptr;
    std::filesystem::path fontFile_;
    std::string fontBytes_;  // the fonts read from it while they live
    bool fontMissing_ = false;
    bool libraryStarted_ = false;  // this fitter holds one of the font library's start counts
    std::map<int, TTF_Font*> fonts_;
};

// The interface font: $CARPARK_FONT, else the first of the system's sans fonts found.
std::filesystem::path interfaceFont();

}  // namespace carpark
