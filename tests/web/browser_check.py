#!/usr/bin/env python3
"""The browser build in a real browser: headless Chromium, driven over its remote-debugging
pipe, loads the page from scripts/serve-web on loopback, waits for the first level of every
mode to end, checks the canvas shows what WebGL drew and takes a screenshot, then reloads the
page and finds the wallet the browser's storage kept.

browser_check.py SITE_DIR OUT_DIR [--measure]: --measure prints the page's load-to-first-frame
time and the folder's compressed size instead (the benchmark).
"""
import argparse
import base64
import gzip
import json
import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
PLAY_SECONDS = 900  # the five levels, played a slice of each animation frame at a time
STEP_SECONDS = 60  # any other wait: the page loading, a command answered


class Failure(Exception):
    pass


class Browser:
    """Chromium with its remote-debugging protocol on a pipe pair (no port to find or free)."""

    def __init__(self, profile):
        chromium = shutil.which("chromium")
        if not chromium:
            raise Failure("no chromium: scripts/install-deps installs it")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def pipes_at_3_and_4():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self._process = subprocess.Popen(
            [chromium, "--headless=new", "--remote-debugging-pipe", "--no-sandbox",
             "--no-first-run", "--no-default-browser-check", "--disable-gpu-sandbox",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
             f"--user-data-dir={profile}", "about:blank"],
            preexec_fn=pipes_at_3_and_4, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.console = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Failure:
            pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
        os.close(self._to_browser)
        os.close(self._from_browser)

    def _message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise Failure("the browser did not answer in time")
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise Failure("the browser closed its pipe (it crashed or could not start)")
            self._buffer += chunk
        text, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, session=True, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + STEP_SECONDS
        while True:
            answer = self._message(deadline)
            if answer.get("method") == "Runtime.consoleAPICalled":
                args = answer["params"]["args"]
                self.console.append(" ".join(str(a.get("value", "")) for a in args))
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise Failure(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})

    def open_page(self):
        target = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", session=False, targetId=target,
                                 flatten=True)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            state = self.evaluate("JSON.stringify(window.carpark || {})")
            state = json.loads(state) if state else {}
            if state.get("error"):
                raise Failure(f"the page says: {state['error']}")
            if self.evaluate(expression):
                return state
            time.sleep(0.25)
        raise Failure(f"{what} did not happen within {seconds} s; the page's console:\n" +
                      "\n".join(self.console[-30:]))


class Server:
    """scripts/serve-web on a free loopback port, stopping by itself after a while."""

    def __init__(self, site):
        self._process = subprocess.Popen(
            [sys.executable, str(ROOT / "scripts/serve-web"), "--dir", str(site), "--port", "0",
             "--seconds", str(PLAY_SECONDS + 5 * STEP_SECONDS)],
            stdout=subprocess.PIPE, text=True)
        line = self._process.stdout.readline().split()
        if len(line) < 2 or not line[1].startswith("http://127.0.0.1:"):
            raise Failure(f"scripts/serve-web did not start: {line}")
        self.address = line[1]

    def close(self):
        self._process.terminate()
        self._process.wait(timeout=10)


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

    browser.call("Page.reload")
    kept = browser.wait_for("window.carpark && window.carpark.savedWallet !== undefined",
                            STEP_SECONDS, "the reloaded page's saved wallet")
    print(f"after the reload: saved wallet {kept['savedWallet']}")
    if kept["savedWallet"] != state["wallet"]:
        raise Failure(f"the reload found wallet {kept['savedWallet']}, not {state['wallet']}")
    check_full_storage(browser, address)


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


def compressed_size(site):
    return sum(len(gzip.compress(f.read_bytes(), 9)) for f in site.iterdir() if f.is_file())


def measure(browser, address, site):
    start = time.monotonic()
    browser.call("Page.navigate", url=address)
    browser.wait_for("window.carpark && window.carpark.savedWallet !== undefined", STEP_SECONDS,
                     "the first frame")
    first_frame = time.monotonic() - start
    print(f"page load to first frame: {first_frame:.2f} s (target under 2 s)")
    print(f"download, gzip -9: {compressed_size(site) / 1e6:.2f} MB (target under 10 MB)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--measure", action="store_true")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    if not (args.site / "carpark.wasm").exists():
        print(f"browser_check: no build in {args.site}: scripts/build-web makes it", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory(prefix="carpark-browser-") as profile:
        server = Server(args.site)
        browser = None
        try:
            browser = Browser(profile)
            browser.open_page()
            if args.measure:
                measure(browser, server.address, args.site)
            else:
                check_game(browser, server.address, args.out)
        except Failure as failure:
            print(f"browser_check: {failure}", file=sys.stderr)
            return 1
        finally:
            if browser:
                browser.close()
            server.close()
    if not args.measure:
        print("browser: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
