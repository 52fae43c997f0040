#!/usr/bin/env python3
"""The browser build in a real browser: headless Chromium, driven over its remote-debugging
pipe, loads the page from scripts/serve-web on loopback, waits for the first level of every
mode to end, checks the canvas shows what WebGL drew and takes a screenshot, then reloads the
page and finds the wallet and the analytics lines the browser's storage kept.

browser_check.py SITE_DIR OUT_DIR (bench/web_page.py measures the page).
"""
import argparse
import base64
import pathlib
import sys
import tempfile

from page_driver import STEP_SECONDS, Browser, Failure, Server

PLAY_SECONDS = 900  # the five levels, played a slice of each animation frame at a time


# The canvas read back through a 2D canvas: how much of it is the bay's white lines and how
# much the red car, which only a working WebGL 2 shader paints.
CANVAS_COLOURS = """(() => {
  const source = document.getElementById('canvas');
  const copy = document.createElement('canvas');
  copy.width = source.width; copy.height = source.height;
  const context = copy.getContext('2d');
  context.drawImage(source, 0, 0);
  const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
  let white = 0, red = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
    if (r > 220 && g > 220 && b > 220) white++;
    if (r > 190 && g < 80 && b < 80) red++;
  }
  return {white: white / (copy.width * copy.height), red: red / (copy.width * copy.height)};
})()"""


def check_game(browser, address, out):
    browser.call("Page.navigate", url=address)
    state = browser.wait_for("window.carpark && window.carpark.finished === 1 && "
                             "window.carpark.saved === true", PLAY_SECONDS,
                             "the five levels' outcomes, saved")
    log = browser.evaluate("document.getElementById('log').textContent")
    print(log, end="")
    outcomes = [line for line in log.splitlines() if line.startswith("mode ")]
    if len(outcomes) != 5 or not all(": complete in" in line for line in outcomes):
        raise Failure(f"the autopilot did not complete the first level of every mode: {outcomes}")
    if state["wallet"] <= state["savedWallet"]:
        raise Failure(f"the wallet did not grow: {state['savedWallet']} -> {state['wallet']}")

    colours = browser.evaluate(CANVAS_COLOURS)
    shot = base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"])
    (out / "browser.png").write_bytes(shot)
    print(f"screenshot {out / 'browser.png'}: white lines {colours['white']:.1%}, "
          f"car {colours['red']:.1%} of the canvas")
    if colours["white"] < 0.01 or colours["red"] < 0.01:
        raise Failure("the canvas does not show what WebGL 2 drew")

    analytics = browser.evaluate(READ_ANALYTICS)
    browser.call("Page.reload")
    kept = browser.wait_for("window.carpark && window.carpark.savedWallet !== undefined",
                            STEP_SECONDS, "the reloaded page's saved wallet")
    print(f"after the reload: saved wallet {kept['savedWallet']}")
    if kept["savedWallet"] != state["wallet"]:
        raise Failure(f"the reload found wallet {kept['savedWallet']}, not {state['wallet']}")
    check_analytics_kept(browser, analytics)
    check_full_storage(browser, address)


READ_ANALYTICS = "FS.readFile('/save/analytics.jsonl', {encoding: 'utf8'})"


# The reloaded page reads its folder back from the browser's storage: the analytics lines the
# levels wrote come back with it.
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
    if browser.evaluate("window.carpark.finished === 1"):
        raise Failure("the levels went on unsaved")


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
            check_game(browser, server.address, args.out)
        except Failure as failure:
            print(f"browser_check: {failure}", file=sys.stderr)
            return 1
        finally:
            if browser:
                browser.close()
            server.close()
    print("browser: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
