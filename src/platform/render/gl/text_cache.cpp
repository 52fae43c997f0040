#include "render/gl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "device/regular_file.h"
#include "log/log.h"

namespace carpark::gl {

namespace {
constexpr int kSizeStep = 2;           // pixels between the font sizes kept
constexpr long kUnusedFrames = 120;    // a label not drawn this long is freed
constexpr float kOneLineShare = 0.6f;  // of the largest size: smaller than this, wrap instead
constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;
}  // namespace

std::filesystem::path interfaceFont() {
    if (const char* chosen = std::getenv("CARPARK_FONT"); chosen && *chosen) return chosen;
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TextCache::TextCache(std::filesystem::path font) : fontFile_(std::move(font)) {
    // The font library counts its starts, so each cache starts it once and stops it once: a
    // cache going away leaves the others' text drawn.
    libraryStarted_ = TTF_Init() == 0;
    if (!libraryStarted_) {
        logger().error(std::string("text cannot be drawn: ") + TTF_GetError());
        fontMissing_ = true;
    }
}

TextCache::~TextCache() {
    for (auto& [key, label] : labels_) glDeleteTextures(1, &label.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (libraryStarted_) TTF_Quit();
}

TTF_Font* TextCache::font(int size) {
    if (fontMissing_) return nullptr;
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    // Read once, as a regular file: the library would open a FIFO and wait on it.
    if (fontBytes_.empty()) {
        try {
            fontBytes_ = readRegularFile(fontFile_, kMaxFontBytes);
        } catch (const FileError& e) {
            logger().error(std::string("text cannot be drawn: ") + e.what() +
                           " (set CARPARK_FONT to a TrueType font)");
            fontMissing_ = true;
            return nullptr;
        }
    }
    TTF_Font* f = TTF_OpenFontRW(
        SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size())), 1, size);
    if (!f) {
        logger().error("text cannot be drawn: no font at " + fontFile_.string() +
                       " (set CARPARK_FONT to a TrueType font)");
        fontMissing_ = true;
        return nullptr;
    }
    fonts_[size] = f;
    return f;
}

namespace {

// The words of `text` in lines no wider than `width` pixels at `f`, keeping its own line
// breaks; empty when a single word is wider.
std::vector<std::string> wrapped(TTF_Font* f, const std::string& text, float width) {
    std::vector<std::string> lines;
    auto fits = [&](const std::string& line) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, line.c_str(), &w, &h);
        return static_cast<float>(w) <= width;
    };
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        std::istringstream words(paragraph);
        std::string line;
        for (std::string word; words >> word;) {
            if (!fits(word)) return {};
            const std::string longer = line.empty() ? word : line + " " + word;
            if (fits(longer)) {
                line = longer;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

bool hasSeveralWords(const std::string& text) {
    std::istringstream words(text);
    std::string first, second;
    return static_cast<bool>(words >> first >> second);
}

// The lines centred one under the other, white on clear.
SDL_Surface* drawLines(TTF_Font* f, const std::vector<std::string>& lines) {
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Surface*> drawn;
    int width = 1;
    for (const std::string& line : lines) {
        drawn.push_back(line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), white));
        if (drawn.back()) width = std::max(width, drawn.back()->w);
    }
    const int skip = TTF_FontLineSkip(f);
    SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(
        0, width, std::max(1, skip * static_cast<int>(lines.size())), 32, SDL_PIXELFORMAT_ABGR8888);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i]) continue;
        if (all) {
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

// One line, made smaller to fit the width; a text of several words that would come out much
// smaller that way is wrapped at its words instead, at the largest size whose lines fit the box
// (a word is never broken). Its own line breaks always start a new line.
const TextTexture* TextCache::label(const std::string& text, float pixels, Vec2 box) {
    if (text.empty() || pixels < 4.0f) return nullptr;
    const int largest = std::max(kSizeStep, static_cast<int>(pixels) / kSizeStep * kSizeStep);
    TTF_Font* f = font(largest);
    if (!f) return nullptr;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, text.c_str(), &w, &h);
    int size = largest;
    if (static_cast<float>(w) > box.x && w > 0)
        size = std::max(kSizeStep, static_cast<int>(static_cast<float>(largest) * box.x /
                                                    static_cast<float>(w)) /
                                       kSizeStep * kSizeStep);
    std::vector<std::string> lines;
    const bool breaks = text.find('\n') != std::string::npos;
    if ((breaks || static_cast<float>(size) < static_cast<float>(largest) * kOneLineShare) &&
        hasSeveralWords(text)) {
        for (int tried = largest; tried > kSizeStep && (breaks || tried > size);
             tried -= kSizeStep) {
            if (!(f = font(tried))) return nullptr;
            std::vector<std::string> fitted = wrapped(f, text, box.x);
            if (!fitted.empty() &&
                static_cast<float>(fitted.size()) * static_cast<float>(TTF_FontLineSkip(f)) <=
                    box.y) {
                lines = std::move(fitted);
                size = tried;
                break;
            }
        }
    }
    if (lines.empty()) lines = {text};
    if (!(f = font(size))) return nullptr;
    auto [it, added] = labels_.try_emplace({text, size});
    TextTexture& label = it->second;
    label.lastUsed = frame_;
    if (!added) return &label;
    SDL_Surface* rgba = drawLines(f, lines);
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
