#!/usr/bin/env python3
"""The browser build in a real browser, played as on a phone: headless Chromium, driven over its
remote-debugging pipe, loads the page from scripts/serve-web on loopback with a phone's screen
and touch, taps through the consent to the menu, chooses tilt steering in the settings, starts
a level, steers it by the device's orientation, checks the level is drawn (screenshots in
portrait and landscape), lets the autopilot complete it, reloads the page and finds the wallet
kept with the analytics lines the level wrote; then, with the browser's storage refusing every
write, finds the error on the page.

Taps land where the game says the button is (window.carpark.placeOf), and what the game holds
is read as a scenario reads it (window.carpark.query).

browser_check.py SITE_DIR OUT_DIR (bench/web_page.py measures the page).
"""
import argparse
import base64
import json
import pathlib
import sys
import tempfile
import time

from page_driver import STEP_SECONDS, Browser, Failure, Server

PLAY_SECONDS = 600  # the level, a game frame each animation frame
MODE = 1  # whose first level the autopilot completes soonest
LEVEL_COMPLETE = 7  # the level manager's phase once the reward is paid


PORTRAIT = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True,
            "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
# The same phone drawn at a fifth of its pixels while the game only runs on (the loading wait,
# the autopilot's drive): the browser draws in software here, a frame per animation frame.
QUICK = {**PORTRAIT, "deviceScaleFactor": 0.5}
LANDSCAPE = {"width": 915, "height": 412, "deviceScaleFactor": 2.625, "mobile": True,
             "screenOrientation": {"type": "landscapePrimary", "angle": 90}}


def page_state(browser):
    """What the page announced (window.carpark)."""
    state = browser.evaluate("JSON.stringify(window.carpark || {})")
    return json.loads(state) if state else {}


def check_page(browser):
    state = page_state(browser)
    if state.get("error"):
        raise Failure(f"the page says: {state['error']}")
    return state


OFFER_CLOSE = "/Canvas/OfferPanel/Close"
TAPS = 3  # on a button, before its tap counts as lost
TAP_SECONDS = 15  # for a tap to show


class Phone:
    """The page as a phone's player meets it: touches on the game's buttons, the tilt."""

    def __init__(self, browser):
        self.browser = browser

    def hold(self, metrics):
        self.browser.call("Emulation.setDeviceMetricsOverride", **metrics)
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def query(self, ref):
        return self.browser.evaluate(f"window.carpark.query({json.dumps(ref)})")

    def read_until(self, ref, holds, what, seconds=STEP_SECONDS):
        deadline = time.monotonic() + seconds
        value = None
        while time.monotonic() < deadline:
            check_page(self.browser)
            value = self.query(ref)
            if holds(value):
                return value
            time.sleep(0.2)
        raise Failure(f"{what}: {ref} is still {value} after {seconds} s")

    def wait_running(self, ref, holds, what):
        """Waits, drawing small, while the game only runs on (loads a scene, shows an ad)."""
        if holds(self.query(ref)):
            return
        self.hold(QUICK)
        self.read_until(ref, holds, what, PLAY_SECONDS)
        self.hold(PORTRAIT)

    def wait_scene(self, name):
        self.wait_running("scene.name", lambda v: v == name, f"the scene {name}")

    def wait_shown(self, path):
        self.read_until(path + ".active", lambda v: v is True, f"{path} is not shown")

    def wait_placed(self, path):
        """Where `path` is on the page once it has faded in whole, as a player waits for it."""
        deadline = time.monotonic() + STEP_SECONDS
        while time.monotonic() < deadline:
            place = self.browser.evaluate(f"window.carpark.placeOf({json.dumps(path)})")
            if place and place["alpha"] > 0.99:
                return place
            time.sleep(0.2)
        raise Failure(f"{path} is not shown whole on the page: {place}")

    def tap(self, path, fingers=(0,)):
        """Taps the interface element at `path` where the game lays it out, with a finger (or
        several at once, each at its own point of it), once nothing the game put up unasked
        covers it."""
        self.wait_running("ads.primaryTestAdShown", lambda v: v is False,
                          "a full-screen ad covers the game")
        self.turn_down_offers()
        self.touch(path, fingers)

    def tap_until(self, path, ref, holds, what):
        """Taps `path` till `ref` shows the tap took, as a player taps again when a tap went
        unheard (it landed as the button was still coming in)."""
        for _ in range(TAPS):
            self.tap(path)
            try:
                return self.read_until(ref, holds, what, TAP_SECONDS)
            except Failure as failure:
                unheard = failure
        raise Failure(f"{unheard} ({TAPS} taps on {path})")

    def touch(self, path, fingers=(0,)):
        self.wait_shown(path)
        place = self.wait_placed(path)
        points = [{"x": place["x"] + place["width"] * (i + 1) / (len(fingers) + 1),
                   "y": place["y"] + place["height"] / 2, "id": finger}
                  for i, finger in enumerate(fingers)]
        self.browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=points)
        self.browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def turn_down_offers(self):
        """The menu offers cash for a video after a while on its screens; a player says no."""
        if self.query("/Canvas/OfferPanel.active") is True:
            self.touch(OFFER_CLOSE)
            self.read_until("/Canvas/OfferPanel.active", lambda v: v is False,
                            "the offer does not go for its close button")

    def tilt(self, gamma):
        """The phone held flat, its right edge `gamma` degrees down."""
        self.browser.call("DeviceOrientation.setDeviceOrientationOverride", alpha=0, beta=0,
                          gamma=gamma)

    def screenshot(self, file):
        file.write_bytes(base64.b64decode(
            self.browser.call("Page.captureScreenshot", format="png")["data"]))
        return self.browser.evaluate(CANVAS_COLOURS)


# The canvas read back through a 2D canvas: its distinct colours (a few hundred where a level is
# lit and shaded, a few dozen where only a panel or a fade shows) and how much of it is grey
# (the ground) and green.
CANVAS_COLOURS = """(() => {
  const source = document.getElementById('canvas');
  const copy = document.createElement('canvas');
  copy.width = 256; copy.height = Math.round(256 * source.height / source.width);
  const context = copy.getContext('2d');
  context.drawImage(source, 0, 0, copy.width, copy.height);
  const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
  const seen = new Set();
  let grey = 0, green = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
    seen.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    if (Math.abs(r - g) < 16 && Math.abs(g - b) < 16 && r > 40 && r < 200) grey++;
    if (g > r + 20 && g > b + 20) green++;
  }
  const all = copy.width * copy.height;
  return {colours: seen.size, grey: grey / all, green: green / all,
          width: source.width, height: source.height};
})()"""


def consent_to_menu(phone, address):
    phone.browser.call("Page.navigate", url=address)
    phone.read_until("scene.name", lambda v: v == "Start", "the start scene")
    phone.tap_until("/Canvas/ConsentPanel/Agree", "store.int.Privacy", lambda v: v == 1,
                    "the consent is not on record")
    phone.wait_scene("Menu")
    phone.wait_shown("/Canvas/Home")
    state = page_state(phone.browser)
    if not state.get("menuFrame"):
        raise Failure(f"the menu's first frame was not announced: {state}")


def choose_tilt(phone):
    phone.tap_until("/Canvas/Home/Settings", "/Canvas/Settings.active", lambda v: v is True,
                    "the settings are not shown")
    phone.tap_until("/Canvas/Settings/Controls/Tilt", "store.int.ControlSelected",
                    lambda v: v == 2, "tilt is not chosen")
    phone.tap_until("/Canvas/Settings/Close", "/Canvas/Settings.active", lambda v: v is False,
                    "the settings do not close")


def start_level(phone, mode):
    for button, screen in (("/Canvas/Home/Play", "/Canvas/Garage"),
                           ("/Canvas/Garage/Go", "/Canvas/Modes"),
                           (f"/Canvas/Modes/Mode{mode}", "/Canvas/Levels")):
        phone.tap_until(button, screen + ".active", lambda v: v is True, f"{screen} is not shown")
    # The levels give way to the loading panel (or the level) once the tap took; an offer coming
    # up as the finger went down takes the tap instead, and the player taps the level again.
    phone.tap_until("/Canvas/Levels/Grid/Level1", "/Canvas/Levels.active",
                    lambda v: v is not True, "the level does not start loading")
    phone.wait_scene("Game")
    close_welcome(phone)
    phone.read_until("vehicle.steering", lambda v: v == "tilt", "the car is not steered by tilt")


def close_welcome(phone):
    """The welcome a new player's first level opens with takes taps once the level has faded in
    from black; a player taps again till it goes."""
    phone.hold(QUICK)
    deadline = time.monotonic() + PLAY_SECONDS / 2
    while phone.query("/Canvas/InfoPanel.active") is not False:
        if time.monotonic() > deadline:
            raise Failure("the welcome of the first level does not go for a tap on OK")
        if phone.query("/Canvas/InfoPanel/Close.Button.clickable") is True:
            phone.tap("/Canvas/InfoPanel/Close")
        time.sleep(1)
    phone.hold(PORTRAIT)


TILT_HINT = "/Canvas/PlayPanel/Steering/Tilt"


def steer_by_tilt(phone):
    for gamma, holds in ((20, lambda v: v > 0.5), (-20, lambda v: v < -0.5),
                         (0, lambda v: abs(v) < 0.05)):
        phone.tilt(gamma)
        steer = phone.read_until("car.inputs.steer", holds,
                                 f"the steering did not follow a tilt of {gamma} degrees")
        print(f"tilted {gamma:+d} degrees: steering {steer}")
    phone.read_until(f"{TILT_HINT}.active", lambda v: v is True,
                     "the tilt hint does not say to tilt the phone")
    if phone.query(f"{TILT_HINT}Keys.active") is not False:
        raise Failure("the tilt hint for keys shows on a phone")


def check_drawn(colours, what):
    print(f"{what}: {colours['width']}x{colours['height']} pixels, {colours['colours']} colours, "
          f"grey {colours['grey']:.0%}, green {colours['green']:.0%}")
    if colours["colours"] < 150:
        raise Failure(f"{what} does not show the level drawn: {colours}")


def complete_with_autopilot(phone):
    phone.browser.evaluate("window.carpark.autopilot()")
    phone.read_until("GameManager.phase", lambda v: v == LEVEL_COMPLETE,
                     "the autopilot did not complete the level", PLAY_SECONDS)
    state = phone.browser.wait_for("window.carpark.saved === true", STEP_SECONDS,
                                   "the saved game's copy to the browser's storage")
    return state["wallet"]


def check_game(browser, address, out, mode):
    phone = Phone(browser)
    phone.hold(PORTRAIT)
    consent_to_menu(phone, address)
    wallet = page_state(browser)["wallet"]
    choose_tilt(phone)
    start_level(phone, mode)
    steer_by_tilt(phone)
    check_drawn(phone.screenshot(out / "browser-portrait.png"), "the level in portrait")
    phone.hold(LANDSCAPE)
    time.sleep(1)
    check_drawn(phone.screenshot(out / "browser-landscape.png"), "the level in landscape")
    phone.hold(QUICK)
    earned = complete_with_autopilot(phone)
    analytics = browser.evaluate(READ_ANALYTICS)
    print(f"wallet {wallet} -> {earned} after the level")
    if earned <= wallet:
        raise Failure(f"the level's reward did not reach the wallet: {wallet} -> {earned}")

    browser.call("Page.reload")
    phone.read_until("scene.name", lambda v: v in ("Start", "Menu"), "the reloaded game")
    kept = browser.wait_for("window.carpark.wallet !== undefined", STEP_SECONDS,
                            "the reloaded page's wallet")["wallet"]
    print(f"after the reload: wallet {kept}")
    if kept != earned:
        raise Failure(f"the reload found wallet {kept}, not {earned}")
    check_analytics_kept(browser, analytics)
    check_full_storage(browser, address)


READ_ANALYTICS = "FS.readFile('/save/analytics.jsonl', {encoding: 'utf8'})"


# The reloaded page reads its folder back from the browser's storage: the analytics lines the
# level wrote come back with it.
def check_analytics_kept(browser, before):
    after = browser.evaluate(READ_ANALYTICS)
    levels = [line for line in before.splitlines() if '"event":"progression"' in line]
    print(f"after the reload: {len(before.splitlines())} analytics lines kept, "
          f"{len(levels)} of them progression")
    if not levels or not after.startswith(before):
        raise Failure("the browser's storage did not keep the analytics lines")


# Storage that refuses a write, as a full disk does.
FULL_STORAGE = """IDBObjectStore.prototype.put = function () {
  throw new DOMException('the disk is full', 'QuotaExceededError');
};"""


def check_full_storage(browser, address):
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=FULL_STORAGE)
    browser.call("Page.navigate", url=address)
    try:
        browser.wait_for("false", STEP_SECONDS, "an error on the page")
    except Failure as failure:
        said = str(failure)
    shown = browser.evaluate("document.getElementById('error').textContent")
    print(f"with the storage full, the page says: {shown}")
    if "browser's storage: the disk is full" not in said or shown not in said:
        raise Failure(f"a refused write is not an error on the page: {said}")


def show_failure(browser, file):
    try:
        Phone(browser).screenshot(file)
        print(f"browser_check: the page as it failed: {file}", file=sys.stderr)
    except Failure:
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    if not (args.site / "carpark.wasm").exists():
        print(f"browser_check: no build in {args.site}: scripts/build-web makes it", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory(prefix="carpark-browser-") as profile:
        server = Server(args.site, PLAY_SECONDS + 5 * STEP_SECONDS)
        browser = None
        try:
            browser = Browser(profile)
            browser.open_page()
            check_game(browser, server.address, args.out, MODE)
        except Failure as failure:
            print(f"browser_check: {failure}", file=sys.stderr)
            if browser:
                show_failure(browser, args.out / "browser-failure.png")
            return 1
        finally:
            if browser:
                browser.close()
            server.close()
    print("browser: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
