"""Headless Chromium driven over its remote-debugging pipe, and scripts/serve-web on loopback:
what the browser checks and the page's benchmark share."""
import json
import os
import pathlib
import select
import shutil
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
STEP_SECONDS = 60  # any single wait: the page loading, a command answered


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

    def __init__(self, site, seconds):
        self._process = subprocess.Popen(
            [sys.executable, str(ROOT / "scripts/serve-web"), "--dir", str(site), "--port", "0",
             "--seconds", str(seconds)],
            stdout=subprocess.PIPE, text=True)
        line = self._process.stdout.readline().split()
        if len(line) < 2 or not line[1].startswith("http://127.0.0.1:"):
            raise Failure(f"scripts/serve-web did not start: {line}")
        self.address = line[1]

    def close(self):
        self._process.terminate()
        self._process.wait(timeout=10)
