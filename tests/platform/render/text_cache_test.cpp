#include "render/gl/text_cache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "ui/text_fit.h"

namespace carpark::gl {
namespace {

// Two drawing backends side by side (a windowed check running levels in parallel): the one
// that goes first must not take the font library away from the other.
TEST(TextCache, OneGoingAwayLeavesTheFontLibraryToTheOthers) {
    const int before = TTF_WasInit();
    DrawState state;
    auto first = std::make_unique<TextCache>(interfaceFont(), state);
    {
        TextCache second(interfaceFont(), state);
        first.reset();
        EXPECT_GT(TTF_WasInit(), before);
    }
    EXPECT_EQ(TTF_WasInit(), before);
}

struct FitCase {
    const char* what;
    const char* text;
    Vec2 box;
    float mostUnits;
    int size;
    std::size_t lines;
};

// At 1 pixel per interface unit: a box 100 tall holds 62-pixel text, at most 64.
TEST(TextFit, ATypeScaleStepCapsTheSizeAndAShrunkStepWrapsAsTheBoxWould) {
    TextFitter fitter(interfaceFont());
    if (!fitter.font(20)) GTEST_SKIP() << "no interface font";
    const FitCase cases[] = {
        {"the box's size without a step", "Go", {400, 100}, 0, 62, 1},
        {"a step under the box's size", "Go", {400, 100}, 40, 40, 1},
        {"a step over it shrinks to the box", "Go", {400, 50}, 72, 30, 1},
        {"a long label wraps rather than shrink far below the box's size",
         "Choose controls before each level",
         {300, 200},
         48,
         48,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fitted = fitter.fit(c.text, c.box, 1.0f, c.mostUnits);
        ASSERT_TRUE(fitted);
        if (c.lines) {
            EXPECT_EQ(fitted->size, c.size);
            EXPECT_EQ(fitted->lines.size(), c.lines);
        } else {
            EXPECT_GT(fitted->lines.size(), 1u);
            EXPECT_GE(fitted->size, 30);
        }
    }
}

}  // namespace
}  // namespace carpark::gl
