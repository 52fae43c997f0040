/*
 * Turns label texts into textures and keeps them between frames. A request is fitted to its box
 * first, and the text with the resulting font size is the key: a hit just marks the label as used,
 * a miss draws the lines with SDL_ttf onto one surface and uploads it. The frame counter that
 * dates each use moves on at the end of a frame, when labels left undrawn too long are freed.
 */
#include "render/gl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace carpark::gl {

namespace {
constexpr long kUnusedFrames = 120;  // a label not drawn this long is freed

// The lines centred one under the other, white on clear.
SDL_Surface* drawLines(TTF_Font* f, const std::vector<std::string>& lines) {
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> drawn;
    int width = 1;
    for (const std::string& line : lines) {
        // An empty or failed line leaves a null here, so that the lines after it keep their index
        // and with it their height.
        drawn.push_back(line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), white));
        if (drawn.back()) width = std::max(width, drawn.back()->w);
    }
    const int skip = TTF_FontLineSkip(f);
    SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(
        0, width, std::max(1, skip * static_cast<int>(lines.size())), 32, SDL_PIXELFORMAT_ABGR8888);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i]) continue;
        if (all) {
            // Copies the alpha as it is; blending onto the clear surface would darken the letters'
            // soft edges, a half-covered white becoming grey.
            SDL_SetSurfaceBlendMode(drawn[i], SDL_BLENDMODE_NONE);
            SDL_Rect at{(width - drawn[i]->w) / 2, skip * static_cast<int>(i), drawn[i]->w,
                        drawn[i]->h};
            SDL_BlitSurface(drawn[i], nullptr, all, &at);
        }
        SDL_FreeSurface(drawn[i]);
    }
    return all;
}

}  // namespace

TextCache::TextCache(std::filesystem::path font, DrawState& state)
    : fitter_(std::move(font)), state_(state) {}

TextCache::~TextCache() {
    for (auto& [key, label] : labels_) glDeleteTextures(1, &label.texture);
}

const TextTexture* TextCache::label(const std::string& text, Vec2 box, float scale) {
    const std::optional<FittedText> fitted = fitter_.fit(text, box, scale);
    if (!fitted) return nullptr;
    auto [it, added] = labels_.try_emplace({text, fitted->size});
    TextTexture& label = it->second;
    // Set before the early return, so that a label still in use does not age.
    label.lastUsed = frame_;
    if (!added) return &label;
    SDL_Surface* rgba = drawLines(fitter_.font(fitted->size), fitted->lines);
    if (!rgba) {
        // An entry left without a texture would be handed out as a hit next time.
        labels_.erase(it);
        return nullptr;
    }
    glGenTextures(1, &label.texture);
    state_.bindTexture(0, label.texture);
    // Counted in pixels of 4 bytes, for rows that may be padded; put back to 0 below, as the
    // setting would apply to later uploads too.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The default filter expects mipmaps, and none are uploaded.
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
            state_.deleteTexture(it->second.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace carpark::gl
