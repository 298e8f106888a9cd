"""Headless Chromium driven through its DevTools protocol over a pipe
(--remote-debugging-pipe: commands on file descriptor 3, answers on 4), so a
test can click, hold a request and look at the page at a chosen moment. No
port is opened."""

import base64
import json
import os
import select
import subprocess
import tempfile
import time

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--hide-scrollbars", "--force-device-scale-factor=1"]


class DevToolsBrowser:
    def __init__(self, chromium, folder, width=760, height=760):
        commands_read, self._commands = os.pipe()
        self._answers, answers_write = os.pipe()

        def onto_3_and_4():
            reading, writing = os.dup(commands_read), os.dup(answers_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        profile = tempfile.mkdtemp(dir=folder)
        self.proc = subprocess.Popen(
            [chromium, *FLAGS, "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height),
             "--remote-debugging-pipe", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=onto_3_and_4, pass_fds=(3, 4))
        os.close(commands_read)
        os.close(answers_write)
        self._last_id = 0
        self._unread = b""
        self.events = []
        target = self.send("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.page("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)

    def send(self, method, session=None, timeout=60, **params):
        """One command; its result, with the events that came meanwhile kept in self.events."""
        self._last_id += 1
        message = {"id": self._last_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + timeout
        while True:
            while b"\0" in self._unread:
                raw, _, self._unread = self._unread.partition(b"\0")
                got = json.loads(raw)
                if got.get("id") == self._last_id:
                    if "error" in got:
                        raise RuntimeError("%s: %s" % (method, got["error"]))
                    return got["result"]
                if "method" in got:
                    self.events.append(got)
            left = end - time.monotonic()
            if left <= 0 or not select.select([self._answers], [], [], left)[0]:
                raise TimeoutError(method)
            chunk = os.read(self._answers, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser ended")
            self._unread += chunk

    def page(self, method, timeout=60, **params):
        return self.send(method, session=self.session, timeout=timeout, **params)

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression in the page (a promise is awaited)."""
        got = self.page("Runtime.evaluate", timeout=timeout, expression=expression, awaitPromise=True,
                        returnByValue=True)
        if "exceptionDetails" in got:
            raise RuntimeError("%s: %s" % (expression[:60], got["exceptionDetails"]))
        return got["result"].get("value")

    def wait_for(self, condition, seconds=30):
        """Whether the JavaScript `condition` became true within `seconds`."""
        return self.evaluate(
            "new Promise(done => { const end = Date.now() + %d; (function look() {"
            " if (%s) return done(true); if (Date.now() > end) return done(false);"
            " setTimeout(look, 25); })(); })" % (seconds * 1000, condition), timeout=seconds + 30)

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.page("Page.captureScreenshot")["data"]))

    def paused_requests(self):
        return [e["params"] for e in self.events if e["method"] == "Fetch.requestPaused"]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        os.close(self._commands)
        os.close(self._answers)
