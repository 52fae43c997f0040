/*
 * Page events reach free callback functions, which turn them into calls on the front end; pointers
 * and keys are queued, while of the tilt just the latest reading is kept. Once a frame
 * deliverInput tells the hands of a new canvas size, replays the queue in order and passes the
 * tilt. The callbacks carry the object's address as their user data, so it must not move or die
 * while they are registered; the destructor removes them.
 */
#include "browser/browser_front_end.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <utility>

#include "browser/fetch_transport.h"

namespace carpark {

namespace {

constexpr int64_t kMouse = -1;  // the mouse's pointer; fingers have their own ids
constexpr double kFullTiltDegrees = 30.0;
constexpr const char* kCanvas = "#canvas";

// Falls back to the older window.orientation, then to 0. That one may say -90 where the other says
// 270, which comes to the same in tiltOf's sines and cosines.
EM_JS(double, screenAngle, (),
      { return (screen.orientation && screen.orientation.angle) || window.orientation || 0; });

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

BrowserFrontEnd& frontEnd(void* user) {
    return *static_cast<BrowserFrontEnd*>(user);
}

// Where a key sits, as the desktop places it: the page's key codes name the place, whatever
// the layout.
std::pair<bool, HandKey> handKey(const std::string& code) {
    // The flag marks a driving key, which onKey then keeps from the browser; any other key comes
    // back false, as a shortcut known by its name.
    if (code == "ArrowUp" || code == "KeyW") return {true, HandKey::throttle};
    if (code == "ArrowDown" || code == "KeyS") return {true, HandKey::brake};
    if (code == "ArrowLeft" || code == "KeyA") return {true, HandKey::steerLeft};
    if (code == "ArrowRight" || code == "KeyD") return {true, HandKey::steerRight};
    if (code == "KeyG") return {true, HandKey::gear};
    return {false, HandKey::shortcut};
}

// A key's name as the buttons' shortcuts name it ("Escape", "P", "Return", "Space").
std::string keyName(const std::string& key) {
    if (key == " ") return "Space";
    if (key == "Enter") return "Return";
    // Makes "p" and "P" the same shortcut whatever Shift or Caps Lock does. A letter outside ASCII
    // takes several bytes in UTF-8 and passes through unchanged.
    if (key.size() == 1) return std::string(1, static_cast<char>(std::toupper(key[0])));
    return key;
}

// A cancelled touch falls into the last case and counts as up, so a finger the browser takes away
// does not stay pressed.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    const auto touch = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? BrowserFrontEnd::Touch::down
                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? BrowserFrontEnd::Touch::moved
                                                            : BrowserFrontEnd::Touch::up;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The event also lists fingers that did not change; without this test a resting finger
        // would be queued again whenever another one moves.
        if (point.isChanged)
            frontEnd(user).pointer(touch, point.identifier, point.targetX, point.targetY);
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    // Moves are handled before the button test, since `button` tells nothing useful for a move.
    // They are queued with no button held as well.
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        frontEnd(user).pointer(BrowserFrontEnd::Touch::moved, kMouse, event->targetX,
                               event->targetY);
        return EM_FALSE;
    }
    // Only the main button acts as a pointer; the others keep what the browser does with them.
    if (event->button != 0) return EM_FALSE;
    frontEnd(user).pointer(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? BrowserFrontEnd::Touch::down
                                                              : BrowserFrontEnd::Touch::up,
                           kMouse, event->targetX, event->targetY);
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    const auto [driving, key] = handKey(event->code);
    frontEnd(user).key(key, keyName(event->key), type == EMSCRIPTEN_EVENT_KEYDOWN,
                       event->repeat != 0);
    return driving ? EM_TRUE : EM_FALSE;  // the arrows do not scroll; the browser's keys work
}

EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* event, void* user) {
    // A browser with no sensor reports every angle as 0; a real device is never that still.
    const bool sensed = event->alpha != 0.0 || event->beta != 0.0 || event->gamma != 0.0;
    // The screen's angle is read afresh with every reading, because the page can turn while the
    // game runs.
    frontEnd(user).tilt(tiltOf(event->beta, event->gamma, screenAngle()), sensed);
    return EM_FALSE;
}

}  // namespace

// The lean is a sine, compared with the sine of full tilt. On an unturned screen with beta 0,
// gamma 15 gives 0.259 / 0.5, about 0.52, and gamma 30 gives 1. On a screen turned by 90 the gamma
// term vanishes and beta steers: beta 30 gives 1.
float tiltOf(double beta, double gamma, double screenAngle) {
    const double b = radians(beta), g = radians(gamma), a = radians(screenAngle);
    const double lean = std::cos(b) * std::sin(g) * std::cos(a) + std::sin(b) * std::sin(a);
    return static_cast<float>(std::clamp(lean / std::sin(radians(kFullTiltDegrees)), -1.0, 1.0));
}

BrowserFrontEnd::BrowserFrontEnd(std::unique_ptr<PageCanvas> canvas,
                                 std::unique_ptr<SoundDevice> sound,
                                 std::filesystem::path savedGame)
    : canvas_(std::move(canvas)), sound_(std::move(sound)), savedGame_(std::move(savedGame)) {
    // The four touch events share one handler, which tells them apart by type; leaving out
    // touchcancel would lose the release it stands for.
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, onMouse);
    // Keys are listened for on the window, so they arrive without the canvas having the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_deviceorientation_callback(this, EM_TRUE, onOrientation);
}

BrowserFrontEnd::~BrowserFrontEnd() {
    // Handlers left in place would be called with a dangling pointer. This clears all listeners
    // set through Emscripten's HTML5 interface, including any that other code in the program has
    // set.
    emscripten_html5_remove_all_event_listeners();
}

std::unique_ptr<DownloadTransport> BrowserFrontEnd::downloadTransport() const {
    return makeFetchTransport();
}

// The position is turned into canvas pixels on arrival, so the queue holds pixels and not page
// coordinates.
void BrowserFrontEnd::pointer(Touch touch, int64_t id, double cssX, double cssY) {
    Event event;
    event.touch = touch;
    event.pointer = id;
    event.pixel = canvas_->pixelAt(cssX, cssY);
    events_.push_back(std::move(event));
}

// `sensed` sticks once it has been true, so a later reading of all zeros does not make the device
// count as having no sensor.
void BrowserFrontEnd::tilt(float amount, bool sensed) {
    tilt_ = amount;
    tiltSensed_ = tiltSensed_ || sensed;
}

void BrowserFrontEnd::key(HandKey key, std::string name, bool down, bool repeat) {
    Event event;
    event.kind = Event::Kind::key;
    event.key = key;
    event.name = std::move(name);
    event.down = down;
    event.repeat = repeat;
    events_.push_back(std::move(event));
}

bool BrowserFrontEnd::deliverInput(Engine& engine, PlayerHands& hands) {
    // The size goes first, so that a press queued for the same frame meets hands that know the new
    // canvas.
    if (canvas_->follow()) hands.resized(canvas_->width(), canvas_->height());
    // Nothing called from here may queue an event: a growing vector would invalidate this loop.
    for (const Event& event : events_) deliver(engine, hands, event);
    events_.clear();
    // Sent every frame, with or without a new reading; it is 0 until the first one comes.
    hands.tilt(tilt_);
    return true;  // a page is closed with its tab, which ends everything at once
}

void BrowserFrontEnd::deliver(Engine& engine, PlayerHands& hands, const Event& event) {
    if (event.kind == Event::Kind::key)
        return hands.key(engine, event.key, event.name, event.down, event.repeat);
    switch (event.touch) {
        case Touch::down:
            return hands.pointerDown(engine, canvas_->size(), event.pointer, event.pixel);
        case Touch::moved:
            return hands.pointerMoved(event.pointer, event.pixel);
        case Touch::up:
            return hands.pointerUp(event.pointer, event.pixel);
    }
}

}  // namespace carpark
