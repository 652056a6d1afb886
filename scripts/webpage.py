"""The web build's page in headless Chromium, driven over the DevTools protocol.

Chromium runs with --remote-debugging-pipe: it reads commands on file descriptor 3 and writes
answers and events on 4, each a JSON object ended by a NUL byte. Only the standard library
is used. The page is served from a local server on 127.0.0.1 (serve below, also `make serve`).

    with Server(folder) as server, Browser() as browser:
        page = browser.open(server.url + "index.html", width=844, height=390, scale=3)
        page.wait_for("window.sniper && window.sniper.state !== 'loading'")
        page.screenshot("menu.png")
"""

import base64
import select
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

# The types a browser insists on (a .wasm as application/wasm is needed to stream-compile it).
MIME_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
}

CHROMIUM_FLAGS = [
    "--headless=new",
    # WebGL 2 on the CPU: there is no GPU to draw on here.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-extensions",
    "--mute-audio",
    "--autoplay-policy=no-user-gesture-required",
    # Frames keep coming in a page nobody looks at.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **MIME_TYPES)

    def end_headers(self):
        # A reload fetches the build just made.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


class Server:
    """Serves folder on host:port (port 0: any free one) in a thread."""

    def __init__(self, folder, host="127.0.0.1", port=0):
        handler = functools.partial(Handler, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer((host, port), handler)
        self.url = "http://%s:%d/" % (host, self.httpd.server_address[1])

    def __enter__(self):
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class BrowserError(RuntimeError):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless Chromium with a fresh profile (its own IndexedDB), closed on exit."""

    def __init__(self, profile=None):
        self.profile = profile
        self.own_profile = profile is None
        self.next_id = 0
        self.buffer = b""
        self.events = []

    def __enter__(self):
        chromium = find_chromium()
        if not chromium:
            raise BrowserError("no chromium (Debian: apt-get install chromium)")
        if self.own_profile:
            self.profile = tempfile.mkdtemp(prefix="sniper-chromium-")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def descriptors():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        flags = CHROMIUM_FLAGS + ["--remote-debugging-pipe", "--user-data-dir=" + self.profile]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.process = subprocess.Popen(
            [chromium] + flags + ["about:blank"], preexec_fn=descriptors, pass_fds=(3, 4),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        return self

    def __exit__(self, *exc):
        try:
            self.call("Browser.close")
        except (BrowserError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise BrowserError("chromium did not answer in %.0f s" % timeout)
            ready, _, _ = select.select([self.from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError("chromium closed its pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read_message(timeout)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise BrowserError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            self.events.append(answer)

    def open(self, url, width=1280, height=720, scale=1, mobile=False):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})[
            "sessionId"]
        page = Page(self, session, target)
        page.resize(width, height, scale, mobile)
        self.call("Page.enable", session=session)
        self.call("Runtime.enable", session=session)
        page.navigate(url)
        return page


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target

    def call(self, method, params=None, timeout=60):
        return self.browser.call(method, params, self.session, timeout)

    def resize(self, width, height, scale=1, mobile=False):
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        if mobile:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": True})

    def evaluate(self, expression, timeout=120):
        """The value of a JavaScript expression (a promise is waited for)."""
        result = self.call("Runtime.evaluate", {
            "expression": expression, "awaitPromise": True, "returnByValue": True,
            "timeout": int(timeout * 1000)}, timeout=timeout + 10)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError("javascript: %s" % text)
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60):
        """Waits until expression is true; its last value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate("Boolean(%s)" % expression, timeout=30)
            except BrowserError:
                value = False
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError("timed out waiting for %s" % expression)
            time.sleep(0.1)

    def frames(self, count):
        """Waits for count of the browser's animation frames."""
        self.evaluate("new Promise((done) => { let n = %d; const step = () => "
                      "(--n <= 0 ? done(true) : requestAnimationFrame(step)); "
                      "requestAnimationFrame(step); })" % count)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def console_messages(self):
        lines = []
        for event in self.browser.events:
            if event.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in event["params"]["args"]))
        return lines

    def touch(self, kind, points):
        """A touch event (touchStart, touchMove, touchEnd) with points [(x, y, id)] in CSS px."""
        self.call("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": i} for x, y, i in points]})
