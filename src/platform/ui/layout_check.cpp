/*
 * Turns a laid-out interface into a list of layout findings. checkLayout feeds the uncovered
 * elements, in drawing order, to a Check, which tests finger and text sizes as they arrive and
 * keeps a box for each visible part; findings() then compares those boxes with the screen and with
 * each other. ScreenCheck repeats this at several sizes and collects the results as lines. The
 * `screen` command hands the screen to the current ScreenVisitor, or runs a ScreenCheck of its own
 * and throws if it found something.
 */
#include "ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/scene_object.h"
#include "engine/engine.h"
#include "scenario/scenario_registry.h"
#include "ui/text_fit.h"
#include "ui/toolkit.h"

namespace carpark {

namespace {

constexpr float kSeen = kSeenAlpha;
constexpr float kSlack = 1.0f;  // pixels two boxes may share, or reach past the screen's edge

enum class Kind { text, control, image };

struct Item {
    // Borrowed from the caller's vector, which has to outlive the Check.
    const LaidOutElement* element;
    Kind kind;
    Vec2 min, max;
    Stacking stacking;
};

bool isControl(const SceneObject& o) {
    const Button* b = o.component<Button>();
    const Toggle* t = o.component<Toggle>();
    const Slider* s = o.component<Slider>();
    return (b && b->enabled()) || (t && t->enabled()) || (s && s->enabled());
}

// An Image's own colour and drawn alpha multiply with the alpha passed in, so a faint tint can
// hide it. A PictureImage has to hold a picture of some width, otherwise it takes no part in the
// check.
bool shownImage(const SceneObject& o, float alpha) {
    if (const Image* i = o.component<Image>(); i && i->enabled())
        return i->color.a * i->drawnAlpha * alpha >= kSeen;
    const PictureImage* p = o.component<PictureImage>();
    return p && p->enabled() && p->picture && p->picture->width > 0 && alpha >= kSeen;
}

bool isAncestor(const SceneObject* ancestor, const SceneObject* of) {
    for (const SceneObject* o = of->parent(); o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Elements drawn before the last modal one are covered by it.
std::size_t firstUncovered(const std::vector<LaidOutElement>& elements) {
    // Searching from the back finds the topmost visible modal element. Its own index is returned,
    // so it is still checked itself; with no modal the check starts at 0.
    for (std::size_t i = elements.size(); i-- > 0;)
        if (elements[i].alpha >= kSeen && stackingOf(*elements[i].object) == Stacking::modal)
            return i;
    return 0;
}

std::string pixels(Vec2 size, float perPoint) {
    return std::to_string(static_cast<int>(std::lround(size.x / perPoint))) + " x " +
           std::to_string(static_cast<int>(std::lround(size.y / perPoint))) + " points";
}

class Check {
public:
    // The shorter side sets the scale in both orientations: 1280x720 and 720x1280 both give 720 /
    // 360 = 2 pixels per point.
    Check(Vec2 screen, TextFitter& fitter)
        : screen_(screen),
          fitter_(fitter),
          perPoint_(std::min(screen.x, screen.y) / kPhonePoints) {}

    // One element can leave two items, its control or image and its text. Items go in by drawing
    // order, which checkPair relies on to tell under from over.
    void add(const LaidOutElement& e) {
        const SceneObject& o = *e.object;
        if (e.alpha < kSeen) return;
        const Stacking stacking = stackingOf(o);
        if (isControl(o)) {
            items_.push_back({&e, Kind::control, e.min, e.max, stacking});
            checkFinger(e);
        } else if (shownImage(o, e.alpha)) {
            items_.push_back({&e, Kind::image, e.min, e.max, stacking});
        }
        if (const Text* t = o.component<Text>(); t && t->enabled() && !t->text.empty())
            addText(e, *t, stacking);
    }

    // Call it once, after the last add(): it needs the whole item list and moves the findings out.
    std::vector<LayoutFinding> findings() {
        for (const Item& item : items_) checkInside(item);
        for (std::size_t i = 0; i < items_.size(); ++i)
            for (std::size_t j = i + 1; j < items_.size(); ++j) checkPair(items_[i], items_[j]);
        return std::move(findings_);
    }

private:
    void addText(const LaidOutElement& e, const Text& text, Stacking stacking) {
        const Vec2 box = e.max - e.min;
        const std::optional<FittedText> fitted =
            fitter_.fit(text.text, box, e.scale, text.size.units);
        // Without a fitted text there is no extent to place, so no item is kept and this text
        // stays out of the overlap and window checks.
        if (!fitted) {
            note("text too small", e.object->path(), "no room for a line in its box");
            return;
        }
        const float points = static_cast<float>(fitted->size) / perPoint_;
        // The half point matches the rounding in the message: 11.5 rounds to 12 and passes, 11.4
        // is reported as 11.
        if (points < kSmallestTextPoints - 0.5f)
            note("text too small", e.object->path(),
                 std::to_string(std::lround(points)) + " points, 12 wanted");
        if (fitted->extent.x > box.x + kSlack || fitted->extent.y > box.y + kSlack)
            note("text does not fit its box", e.object->path(),
                 "its lines take " + pixels(fitted->extent, perPoint_) + " of " +
                     pixels(box, perPoint_));
        // The item covers the lines rather than the element's box, so a long box with a short
        // label does not overlap its neighbours through its empty part.
        const Vec2 centre = (e.min + e.max) * 0.5f, half = fitted->extent * 0.5f;
        items_.push_back({&e, Kind::text, centre - half, centre + half, stacking});
    }

    void checkFinger(const LaidOutElement& e) {
        const Vec2 size = e.max - e.min;
        // At 2 pixels per point a finger is 96 pixels, so a shorter side under 95 is reported.
        if (std::min(size.x, size.y) < kFingerPoints * perPoint_ - kSlack)
            note("control smaller than a finger", e.object->path(),
                 pixels(size, perPoint_) + ", 48 wanted on each side");
    }

    void checkInside(const Item& item) {
        if (item.min.x < -kSlack || item.min.y < -kSlack || item.max.x > screen_.x + kSlack ||
            item.max.y > screen_.y + kSlack)
            note("outside the window", item.element->object->path(), "");
    }

    // `under` is drawn before `over`.
    void checkPair(const Item& under, const Item& over) {
        const SceneObject* a = under.element->object;
        const SceneObject* b = over.element->object;
        if (a == b || isAncestor(a, b) || isAncestor(b, a)) return;
        // The shared rectangle of the two boxes. A side comes out negative when they are apart,
        // and both sides must exceed kSlack to count, so boxes that merely touch along an edge
        // pass.
        const Vec2 low = glm::max(under.min, over.min), high = glm::min(under.max, over.max);
        if (high.x - low.x <= kSlack || high.y - low.y <= kSlack) return;
        if (under.stacking == Stacking::surface) return;
        // A badge may cover controls and images, but one lying over text is still reported.
        if (over.stacking == Stacking::badge && under.kind != Kind::text) return;
        note("overlap", a->path() + " and " + b->path(), "");
    }

    void note(std::string what, std::string paths, std::string detail) {
        LayoutFinding f{std::move(what), std::move(paths), std::move(detail)};
        // One pair of objects can meet more than once, as when a control and its own text both
        // overlap the same neighbour; the equal finding is kept once.
        if (std::find(findings_.begin(), findings_.end(), f) == findings_.end())
            findings_.push_back(std::move(f));
    }

    Vec2 screen_;
    TextFitter& fitter_;
    float perPoint_;
    std::vector<Item> items_;
    std::vector<LayoutFinding> findings_;
};

}  // namespace

std::vector<LayoutFinding> checkLayout(const std::vector<LaidOutElement>& elements, Vec2 screen,
                                       TextFitter& fitter) {
    Check check(screen, fitter);
    for (std::size_t i = firstUncovered(elements); i < elements.size(); ++i) check.add(elements[i]);
    return check.findings();
}

}  // namespace carpark

namespace carpark {

namespace {
ScreenVisitor* currentVisitor = nullptr;
}  // namespace

std::string sizeName(Vec2 size) {
    return std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y));
}

std::vector<Vec2> phoneSizes() {
    return {{1280, 720}, {720, 1280}, {2400, 1080}, {1080, 2400}, {800, 600}};
}

// Visitors nest like a stack through previous_, so they must be destroyed in the reverse order of
// their creation for the outer one to become current again.
ScreenVisitor::ScreenVisitor() : previous_(currentVisitor) {
    currentVisitor = this;
}

ScreenVisitor::~ScreenVisitor() {
    currentVisitor = previous_;
}

ScreenVisitor* ScreenVisitor::current() {
    return currentVisitor;
}

// One fitter serves all screens and sizes, so a font opened at some pixel size is reused by later
// looks.
ScreenCheck::ScreenCheck(std::vector<Vec2> sizes)
    : sizes_(std::move(sizes)), fitter_(std::make_unique<TextFitter>(interfaceFont())) {}

// Out of line: the fitter's type is whole here.
ScreenCheck::~ScreenCheck() = default;

void ScreenCheck::look(const std::string& screen, Engine& engine) {
    ++screensSeen_;
    // The layout pass sets the canvases' scale; a headless run keeps what it had.
    std::vector<std::pair<Canvas*, float>> scales;
    // Saved before the first layout and put back after the last, so that checking at other sizes
    // leaves the running scene's canvases as they were.
    for (Canvas* canvas : engine.findAll<Canvas>())
        scales.emplace_back(canvas, canvas->scaleFactor);
    for (Vec2 size : sizes_)
        for (const LayoutFinding& f : checkLayout(layOutInterface(engine, size), size, *fitter_))
            findings_.push_back(screen + " " + sizeName(size) + ": " + f.what + ": " + f.paths +
                                (f.detail.empty() ? "" : " (" + f.detail + ")"));
    for (auto [canvas, scale] : scales) canvas->scaleFactor = scale;
}

void registerLayoutCheck() {
    registerScenarioCommand("screen", [](ScenarioLine& line, const ScenarioWords& w) {
        requireWords(w, 2, 2, "screen NAME");
        // A visitor set up by an enclosing run takes the screen and keeps its own results, so the
        // command itself does not fail on findings here.
        if (ScreenVisitor* visitor = ScreenVisitor::current()) {
            visitor->look(w[1], line.engine());
            return;
        }
        // Being a ScreenVisitor, it is the current one until this call ends, by return or by
        // throw.
        ScreenCheck alone(phoneSizes());
        alone.look(w[1], line.engine());
        if (alone.findings().empty()) return;
        std::string all;
        for (const std::string& f : alone.findings()) all += "\n  " + f;
        throw ReferenceError("the layout check found " + std::to_string(alone.findings().size()) +
                             " faults:" + all);
    });
}

}  // namespace carpark
