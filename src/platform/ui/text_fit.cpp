#include "ui/text_fit.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "device/regular_file.h"
#include "log/log.h"
#include "ui/font_library.h"

namespace carpark {

namespace {
constexpr int kSizeStep = 2;           // pixels between the font sizes kept
constexpr float kOneLineShare = 0.6f;  // of the box's size: smaller than this, wrap instead
constexpr float kTextHeight = 0.62f;   // of the box's height
constexpr float kTextWidth = 0.94f;    // of its width
constexpr float kLargestText = 64.0f;  // interface units
constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;

int widthOf(const FontLibrary& library, TTF_Font* f, const std::string& line) {
    int w = 0, h = 0;
    library.sizeText(f, line.c_str(), &w, &h);
    return w;
}

// The words of `text` in lines no wider than `width` pixels at `f`, keeping its own line
// breaks; empty when a single word is wider.
std::vector<std::string> wrapped(const FontLibrary& library, TTF_Font* f, const std::string& text,
                                 float width) {
    std::vector<std::string> lines;
    auto fits = [&](const std::string& line) {
        return static_cast<float>(widthOf(library, f, line)) <= width;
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

// The kept font size at or below `pixels`.
int keptSize(float pixels) {
    return std::max(kSizeStep, static_cast<int>(pixels) / kSizeStep * kSizeStep);
}

bool hasSeveralWords(const std::string& text) {
    std::istringstream words(text);
    std::string first, second;
    return static_cast<bool>(words >> first >> second);
}
}  // namespace

std::filesystem::path interfaceFont() {
    if (const char* chosen = std::getenv("CARPARK_FONT"); chosen && *chosen) return chosen;
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TextFitter::TextFitter(std::filesystem::path font) : fontFile_(std::move(font)) {
    // The font library counts its starts, so each fitter starts it once and stops it once: one
    // going away leaves the others' text drawn.
    std::string why;
    library_ = fontLibrary(why);
    libraryStarted_ = library_ && library_->init() == 0;
    if (library_ && !libraryStarted_) why = library_->error();
    if (!libraryStarted_) {
        logger().error("text cannot be drawn: " + why);
        fontMissing_ = true;
    }
}

TextFitter::~TextFitter() {
    for (auto& [size, f] : fonts_) library_->closeFont(f);
    if (libraryStarted_) library_->quit();
}

TTF_Font* TextFitter::font(int size) {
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
    TTF_Font* f = library_->openFont(
        library_->readMemory(fontBytes_.data(), static_cast<int>(fontBytes_.size())), 1, size);
    if (!f) {
        logger().error("text cannot be drawn: no font at " + fontFile_.string() +
                       " (set CARPARK_FONT to a TrueType font)");
        fontMissing_ = true;
        return nullptr;
    }
    fonts_[size] = f;
    return f;
}

std::optional<FittedText> TextFitter::fit(const std::string& text, Vec2 box, float scale,
                                          float mostUnits) {
    const float boxPixels = std::min(box.y * kTextHeight, kLargestText * scale);
    const float pixels = mostUnits > 0.0f ? std::min(boxPixels, mostUnits * scale) : boxPixels;
    box *= kTextWidth;
    if (text.empty() || pixels < 4.0f) return std::nullopt;
    const int largest = keptSize(pixels);
    TTF_Font* f = font(largest);
    if (!f) return std::nullopt;
    const int w = widthOf(*library_, f, text);
    FittedText fitted{largest, {}, Vec2(0.0f)};
    if (static_cast<float>(w) > box.x && w > 0)
        fitted.size = std::max(kSizeStep, static_cast<int>(static_cast<float>(largest) * box.x /
                                                           static_cast<float>(w)) /
                                              kSizeStep * kSizeStep);
    const bool breaks = text.find('\n') != std::string::npos;
    // Measured against what the box holds, so a small type-scale step wraps as a large one would.
    const float wrapBelow = static_cast<float>(keptSize(boxPixels)) * kOneLineShare;
    if ((breaks || static_cast<float>(fitted.size) < wrapBelow) && hasSeveralWords(text)) {
        for (int tried = largest; tried > kSizeStep && (breaks || tried > fitted.size);
             tried -= kSizeStep) {
            if (!(f = font(tried))) return std::nullopt;
            std::vector<std::string> lines = wrapped(*library_, f, text, box.x);
            if (!lines.empty() &&
                static_cast<float>(lines.size()) * static_cast<float>(library_->lineSkip(f)) <=
                    box.y) {
                fitted.lines = std::move(lines);
                fitted.size = tried;
                break;
            }
        }
    }
    if (fitted.lines.empty()) fitted.lines = {text};
    if (!(f = font(fitted.size))) return std::nullopt;
    int width = 1;
    for (const std::string& line : fitted.lines)
        width = std::max(width, widthOf(*library_, f, line));
    fitted.extent =
        Vec2(static_cast<float>(width),
             static_cast<float>(library_->lineSkip(f) * static_cast<int>(fitted.lines.size())));
    return fitted;
}

}  // namespace carpark
