#!/usr/bin/env python3
"""The browser build's download and start: the site folder's compressed size (each file
compressed on its own, as a server sends it, summed) and, in headless Chromium, the time from
the page's navigation to its first menu frame, as the page announces it (window.carpark.menuFrame,
ms since navigation start), less the start scene's fixed wait: the page is opened once on a
fresh profile to give the consent, as a first visit does, and then measured as a returning
player opens it (the consent on record, so the menu follows the wait at once), with the
browser's cache off, so each run downloads the whole site again. The time to the start scene's
first frame (window.carpark.startFrame) is printed beside it: what a player waits to see the
game at all.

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

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests/web"))
from browser_check import PORTRAIT, Phone, consent_to_menu  # noqa: E402
from page_driver import STEP_SECONDS, Browser, Failure, Server  # noqa: E402

SIZE_TARGET_MB = 10
START_TARGET_MS = 2000
START_SCENE_WAIT_MS = 8000  # after the consent, real time, before the menu loads

def compressed_sizes(site):
    files = [f for f in sorted(site.iterdir()) if f.is_file()]
    sizes = {"raw": sum(f.stat().st_size for f in files),
             "gzip -9": sum(len(gzip.compress(f.read_bytes(), 9)) for f in files)}
    if shutil.which("brotli"):
        sizes["brotli -q 11"] = sum(
            len(subprocess.run(["brotli", "-c", "-q", "11", f], check=True,
                               capture_output=True).stdout) for f in files)
    return sizes


# ms from navigation to the start scene's first frame and to the menu's, each run a returning
# player's on the one profile.
def start_times(address, runs):
    with tempfile.TemporaryDirectory(prefix="carpark-bench-") as profile:
        browser = Browser(profile)
        try:
            browser.open_page()
            phone = Phone(browser)
            phone.hold(PORTRAIT)
            consent_to_menu(phone, address)
            browser.call("Network.enable")
            browser.call("Network.setCacheDisabled", cacheDisabled=True)
            times = []
            for _ in range(runs):
                browser.call("Page.navigate", url=address)
                state = browser.wait_for("window.carpark && window.carpark.menuFrame !== undefined",
                                         START_SCENE_WAIT_MS / 1000 + STEP_SECONDS,
                                         "the menu's first frame")
                times.append((state["startFrame"], state["menuFrame"] - START_SCENE_WAIT_MS))
            return times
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
    server = Server(args.site, (args.runs + 2) * 2 * STEP_SECONDS)
    try:
        runs = start_times(server.address, args.runs)
    except Failure as failure:
        print(f"web_page: {failure}", file=sys.stderr)
        return 1
    finally:
        server.close()
    starts = [start for start, _ in runs]
    menus = [menu for _, menu in runs]
    print(f"navigation to the start scene's first frame: median {statistics.median(starts):.0f} ms "
          f"of {', '.join(f'{ms:.0f}' for ms in starts)}")
    print(f"navigation to the menu's first frame, the {START_SCENE_WAIT_MS} ms wait aside: median "
          f"{statistics.median(menus):.0f} ms of {', '.join(f'{ms:.0f}' for ms in menus)} "
          f"(target under {START_TARGET_MS} ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
