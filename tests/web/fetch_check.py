#!/usr/bin/env python3
"""The browser's download transport in headless Chromium: serves fetch_check's page (built by
scripts/build-web) from a loopback server whose addresses end every way a download can (a text,
a picture, error statuses, bodies over the limit, silence, a stall, a trickle past the deadline)
and checks every case the page reports.

fetch_check.py BUILD_DIR: the folder holding fetch_check.js and fetch_check.wasm.
"""
import functools
import http.server
import pathlib
import socket
import struct
import sys
import tempfile
import threading
import time
import zlib

from page_driver import STEP_SECONDS, Browser, Failure

HOLD_SECONDS = 10  # longer than any limit the page sets

PAGE = b"""<!doctype html><meta charset="utf-8"><title>fetch check</title><pre id="log"></pre>
<script>window.carpark = {}; var Module = {};</script><script src="fetch_check.js"></script>"""


def png(width, height):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + b"\xff\0\0" * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}
    FIXED = {
        "/text": (200, "text/plain", b'{"tries": 3}'),
        "/picture.png": (200, "image/png", png(3, 2)),
        "/giant.png": (200, "image/png", png(40, 30)),
        "/not-a-picture.png": (200, "image/png", b"GIF89a"),
        "/missing": (404, "text/plain", b"no such page"),
        "/broken": (500, "text/plain", b"it broke"),
        "/huge": (200, "text/plain", b"x" * 5000),
        "/fetch_check.html": (200, "text/html", PAGE),
    }

    def end_headers(self):
        # The page shares memory between threads only when isolated.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        path = self.path.split("?")[0]
        try:
            if path in self.FIXED:
                self.answer(*self.FIXED[path])
            elif path == "/away":
                self.send_response(302)
                self.send_header("Location", "/text")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif path == "/silent":
                time.sleep(HOLD_SECONDS)
            elif path in ("/slow", "/huge-streamed", "/trickle"):
                self.stream(path)
            else:
                super().do_GET()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page gave up, as it should

    def answer(self, status, kind, body):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    # No length: the body ends when the connection closes.
    def stream(self, path):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        if path == "/slow":
            self.send_part(b"{")
            time.sleep(HOLD_SECONDS)
        elif path == "/huge-streamed":
            for _ in range(5):
                self.send_part(b"x" * 1000)
            time.sleep(HOLD_SECONDS)
        else:  # 100 bytes a second: never a stall
            for _ in range(HOLD_SECONDS * 10):
                self.send_part(b"0123456789")
                time.sleep(0.1)

    def send_part(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def log_message(self, format, *args):
        pass


def dead_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def run(build):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=str(build)))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = f"http://127.0.0.1:{server.server_address[1]}/fetch_check.html?dead={dead_port()}"
    with tempfile.TemporaryDirectory(prefix="carpark-fetch-") as profile:
        browser = Browser(profile)
        try:
            browser.open_page()
            browser.call("Page.navigate", url=address)
            browser.wait_for("window.carpark && window.carpark.finished === 1", STEP_SECONDS,
                             "every download's end")
            log = browser.evaluate("document.getElementById('log').textContent")
        finally:
            browser.close()
            server.shutdown()
    print(log, end="")
    lines = log.splitlines()
    failed = [line for line in lines if not line.startswith("ok ")]
    if failed or not lines:
        raise Failure(f"{len(failed)} of {len(lines)} downloads ended wrongly")
    print(f"fetch: {len(lines)} passed, 0 failed")


def main():
    build = pathlib.Path(sys.argv[1])
    if not (build / "fetch_check.wasm").exists():
        print(f"fetch_check: no build in {build}: scripts/build-web makes it", file=sys.stderr)
        return 1
    try:
        run(build)
    except Failure as failure:
        print(f"fetch_check: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
