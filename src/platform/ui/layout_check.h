// The layout check: what a player would see wrong on a screen laid out at a size. It looks at
// the visible texts (a text as far as its lines reach), controls and images:
//   - two that overlap, unless one is the other's ancestor (a label on its button) or the
//     scene declares the stacking (InterfaceRect.stacking: a surface under what is drawn after
//     it, a badge over buttons and images); everything under a modal element is covered and
//     left out;
//   - a text smaller than 12 points, or whose lines do not fit its box;
//   - a control smaller than a finger (48 points on its shorter side);
//   - anything reaching outside the screen.
// A point is a pixel at 160 dpi. A window knows no density, so the check takes the screen for a
// phone's whose shorter side is 360 points, the narrowest phones sold: what holds there holds
// on every phone.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "math/math.h"
#include "ui/interface_layout.h"

namespace carpark {

class TextFitter;

struct LayoutFinding {
    std::string what;   // "overlap", "text too small", ...
    std::string paths;  // the element, or the two elements, by path
    std::string detail;

    bool operator==(const LayoutFinding&) const = default;
};

constexpr float kPhonePoints = 360.0f;  // points along a phone's shorter side
constexpr float kFingerPoints = 48.0f;
constexpr float kSmallestTextPoints = 12.0f;

std::vector<LayoutFinding> checkLayout(const std::vector<LaidOutElement>& elements, Vec2 screen,
                                       TextFitter& fitter);

}  // namespace carpark

namespace carpark {

class Engine;

// What `screen NAME` does with the screen on show while a run over the screens is on: the
// layout check below, or a photograph of each (`carpark shots`). Without one the command
// checks the layout at the five sizes of phoneSizes() and fails on any finding.
class ScreenVisitor {
public:
    ScreenVisitor();  // the current visitor while it lives
    virtual ~ScreenVisitor();
    ScreenVisitor(const ScreenVisitor&) = delete;
    ScreenVisitor& operator=(const ScreenVisitor&) = delete;
    static ScreenVisitor* current();

    virtual void look(const std::string& screen, Engine& engine) = 0;

private:
    ScreenVisitor* previous_;
};

// The layout check over the screens a scenario visits: each screen is checked at each of the
// sizes, with one line kept per finding, "NAME WxH: WHAT: PATHS (DETAIL)".
class ScreenCheck : public ScreenVisitor {
public:
    explicit ScreenCheck(std::vector<Vec2> sizes);
    ~ScreenCheck() override;

    void look(const std::string& screen, Engine& engine) override;
    const std::vector<std::string>& findings() const { return findings_; }
    int screensSeen() const { return screensSeen_; }

private:
    std::vector<Vec2> sizes_;
    std::unique_ptr<TextFitter> fitter_;
    std::vector<std::string> findings_;
    int screensSeen_ = 0;
};

// Landscape and portrait phones, long and short, and a small desktop window.
std::vector<Vec2> phoneSizes();

// "1280x720".
std::string sizeName(Vec2 size);

}  // namespace carpark
