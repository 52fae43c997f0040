#include "render/gl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>

#include "log/log.h"

namespace carpark::gl {

namespace {
constexpr int kSizeStep = 2;         // pixels between the font sizes kept
constexpr long kUnusedFrames = 120;  // a label not drawn this long is freed
constexpr float kWrapSlack = 1.15f;  // wrapped lines break at words, so they are a little more
}  // namespace

std::filesystem::path interfaceFont() {
    if (const char* chosen = std::getenv("CARPARK_FONT"); chosen && *chosen) return chosen;
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TextCache::TextCache(std::filesystem::path font) : fontFile_(std::move(font)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logger().error(std::string("text cannot be drawn: ") + TTF_GetError());
        fontMissing_ = true;
    }
}

TextCache::~TextCache() {
    for (auto& [key, label] : labels_) glDeleteTextures(1, &label.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TextCache::font(int size) {
    if (fontMissing_) return nullptr;
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), size);
    if (!f) {
        logger().error("text cannot be drawn: no font at " + fontFile_.string() +
                       " (set CARPARK_FONT to a TrueType font)");
        fontMissing_ = true;
        return nullptr;
    }
    fonts_[size] = f;
    return f;
}

// A text too long for one line at a readable size is wrapped to the width instead, at the
// largest size whose lines fit the height.
const TextTexture* TextCache::label(const std::string& text, float pixels, Vec2 box) {
    if (text.empty() || pixels < 4.0f) return nullptr;
    int size = std::max(kSizeStep, static_cast<int>(pixels) / kSizeStep * kSizeStep);
    TTF_Font* f = font(size);
    if (!f) return nullptr;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    bool wrapped = false;
    if (static_cast<float>(w) > box.x && w > 0) {
        const int fitted =
            static_cast<int>(static_cast<float>(size) * box.x / static_cast<float>(w));
        wrapped = fitted < size / 2;
        if (!wrapped) {
            size = std::max(kSizeStep, fitted / kSizeStep * kSizeStep);
        } else {
            for (; size > kSizeStep; size -= kSizeStep) {
                if (!(f = font(size))) return nullptr;
                TTF_SizeUTF8(f, text.c_str(), &w, &h);
                const float lines = std::ceil(static_cast<float>(w) / box.x * kWrapSlack);
                if (lines * static_cast<float>(TTF_FontLineSkip(f)) <= box.y) break;
            }
        }
        if (!(f = font(size))) return nullptr;
    }
    auto [it, added] = labels_.try_emplace({text, size});
    TextTexture& label = it->second;
    label.lastUsed = frame_;
    if (!added) return &label;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn =
        wrapped ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(box.x))
                : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    SDL_Surface* rgba =
        drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(drawn);
    if (!rgba) {
        labels_.erase(it);
        return nullptr;
    }
    glGenTextures(1, &label.texture);
    glBindTexture(GL_TEXTURE_2D, label.texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    label.width = rgba->w;
    label.height = rgba->h;
    SDL_FreeSurface(rgba);
    return &label;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = labels_.begin(); it != labels_.end();)
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace carpark::gl
