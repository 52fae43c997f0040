#include "render/gl/text_cache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace carpark::gl
