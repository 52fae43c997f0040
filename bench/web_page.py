#!/usr/bin/env python3
"""The browser build's download and start: the site folder's compressed size (each file
compressed on its own, as a server sends it, summed) and, in headless Chromium, the time from
the page's navigation to its first menu frame, as the page announces it (window.carpark.menuFrame,
ms since navigation start). Each run starts on a fresh browser profile, as a first visit does.

web_page.py SITE_DIR [--runs N]
"""
import argparse
import gzip
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests/web"))
from page_driver import STEP_SECONDS, Browser, Failure, Server  # noqa: E402

SIZE_TARGET_MB = 10
START_TARGET_MS = 2000

# Stamps the page's first announcement of any kind, for a page that announces no menu frame.
FIRST_ANNOUNCEMENT = """(() => {
  let announced = null;
  Object.defineProperty(window, 'carpark', {
    configurable: true,
    get() { return announced; },
    set(value) {
      announced = new Proxy(value, {
        set(target, key, given) {
          if (window.firstAnnouncement === undefined) {
            window.firstAnnouncement = {key: String(key), ms: performance.now()};
          }
          target[key] = given;
          return true;
        },
      });
    },
  });
})();"""


def compressed_sizes(site):
    files = [f for f in sorted(site.iterdir()) if f.is_file()]
    sizes = {"raw": sum(f.stat().st_size for f in files),
             "gzip -9": sum(len(gzip.compress(f.read_bytes(), 9)) for f in files)}
    if shutil.which("brotli"):
        sizes["brotli -q 11"] = sum(
            len(subprocess.run(["brotli", "-c", "-q", "11", f], check=True,
                               capture_output=True).stdout) for f in files)
    return sizes


# ms from navigation start to the menu's first frame, or to the first announcement; which one.
def start_time(address):
    with tempfile.TemporaryDirectory(prefix="carpark-bench-") as profile:
        browser = Browser(profile)
        try:
            browser.open_page()
            browser.call("Page.addScriptToEvaluateOnNewDocument", source=FIRST_ANNOUNCEMENT)
            browser.call("Page.navigate", url=address)
            state = browser.wait_for(
                "window.carpark && (window.carpark.menuFrame !== undefined || "
                "(window.firstAnnouncement !== undefined && performance.now() > 15000))",
                STEP_SECONDS, "the menu's first frame")
            if "menuFrame" in state:
                return state["menuFrame"], "menu frame"
            first = browser.evaluate("window.firstAnnouncement")
            return first["ms"], f"first announcement ({first['key']})"
        finally:
            browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if not (args.site / "carpark.wasm").exists():
        print(f"web_page: no build in {args.site}: scripts/build-web makes it", file=sys.stderr)
        return 1
    print(f"load average {os.getloadavg()[0]:.2f}")
    for name, size in compressed_sizes(args.site).items():
        target = "" if name == "raw" else f" (target under {SIZE_TARGET_MB} MB)"
        print(f"download, {name}: {size / 1e6:.2f} MB{target}")
    if not shutil.which("brotli"):
        print("download, brotli: not measured (no brotli: scripts/install-deps installs it)")
    server = Server(args.site, args.runs * 2 * STEP_SECONDS)
    try:
        runs = [start_time(server.address) for _ in range(args.runs)]
    except Failure as failure:
        print(f"web_page: {failure}", file=sys.stderr)
        return 1
    finally:
        server.close()
    what = runs[0][1]
    if what != "menu frame":
        print("menu frame: not announced by this page")
    times = [ms for ms, _ in runs]
    print(f"navigation to {what}: median {statistics.median(times):.0f} ms of "
          f"{', '.join(f'{ms:.0f}' for ms in times)} (target under {START_TARGET_MS} ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
