"""The page in a real browser: headless Chromium opens the page with a name in
its address (the page puts it into the field and asks for the picture), and
the screenshot must hold the picture pixel for pixel; a refused name must show
its reason next to the field. Driven over its DevTools pipe, the page must
play the clip of the painting while the picture is held back, show the
picture when the clip ends, and play the clip again from its button. Exits 77
(skipped) without Chromium or ImageMagick's convert.

Usage: web_browser_test.py PAINTER [SCREENSHOT.png]"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from painter_server import PainterServer, painted_file, report  # noqa: E402
from devtools_browser import DevToolsBrowser  # noqa: E402

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
CONVERT = shutil.which("convert")
WIDTH, HEIGHT = 700, 525


def chromium(folder, url, *what):
    profile = tempfile.mkdtemp(dir=folder)
    return subprocess.run(
        [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + profile, "--hide-scrollbars", "--window-size=760,760",
         "--force-device-scale-factor=1", "--virtual-time-budget=60000", *what, url],
        stdin=subprocess.DEVNULL, capture_output=True, timeout=180, check=True).stdout


def raw_rgb(path):
    return subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                          timeout=60).stdout


def size(path):
    out = subprocess.run([CONVERT, path, "-format", "%w %h", "info:"], capture_output=True, check=True,
                         timeout=60).stdout.split()
    return int(out[0]), int(out[1])


def picture_on_screen(shot, picture):
    """Why the screenshot does not hold the picture pixel for pixel, or nothing."""
    screen = raw_rgb(shot)
    screen_width, _ = size(shot)
    # Where the picture's first row stands on the screen, then every row there.
    at = screen.find(picture[:WIDTH * 3])
    if at < 0 or at % 3:
        return ["the picture's first row is nowhere on the screenshot"]
    x, y = (at // 3) % screen_width, (at // 3) // screen_width
    for row in range(HEIGHT):
        start = ((y + row) * screen_width + x) * 3
        if screen[start:start + WIDTH * 3] != picture[row * WIDTH * 3:(row + 1) * WIDTH * 3]:
            return ["row %d of the picture differs on the screenshot" % row]
    return []


def painted_share(shot, box):
    """The share of the pixels in `box` (x, y, width, height) of the screenshot that are not black."""
    x, y, w, h = box
    rgb = subprocess.run([CONVERT, shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8", "rgb:-"],
                         capture_output=True, check=True, timeout=60).stdout
    pixels = len(rgb) // 3
    return sum(1 for k in range(0, len(rgb), 3) if rgb[k:k + 3] != b"\0\0\0") / max(1, pixels)


# The page's elements by their ids, for the conditions below.
ELEMENTS = "for (const id of ['clip', 'picture', 'painting', 'play']) globalThis['$' + id] = document.getElementById(id)"
CLIP_PLAYING = "!$clip.hidden && !$clip.paused && $clip.currentTime > %s"
STILL_SHOWN = "!$picture.hidden && $clip.hidden"


def clip_checks(folder, server, picture):
    """The clip in the page, driven as a visitor would; the failures."""
    failures = []
    browser = DevToolsBrowser(CHROMIUM, folder)
    try:
        base = "http://127.0.0.1:%d/" % server.port
        # The still picture is held back in the browser until the clip has been seen playing in its place.
        browser.page("Fetch.enable", patterns=[{"urlPattern": "*/picture?*"}])
        browser.page("Page.navigate", url=base + "?name=ana%20novak")
        if not browser.wait_for("document.readyState === 'complete'"):
            return ["the page did not load"]
        browser.evaluate(ELEMENTS)
        if not browser.wait_for(CLIP_PLAYING % 0.5 + " && $picture.hidden && !$painting.hidden"):
            failures.append("while the picture is on its way, the clip does not play in its place")
        held = browser.paused_requests()
        if len(held) != 1:
            failures.append("the picture was asked for %d times, not once" % len(held))
        waiting = os.path.join(folder, "waiting.png")
        browser.screenshot(waiting)
        box = tuple(int(v) for v in browser.evaluate(
            "(r => [r.x + 1, r.y + 1, r.width - 2, r.height - 2])($clip.getBoundingClientRect())"))
        if painted_share(waiting, box) < 0.2:
            failures.append("the clip's place on the screen is black while it plays")
        for request in held:
            browser.page("Fetch.continueRequest", requestId=request["requestId"])
        # The clip ends on the finished picture, and the still takes its place.
        if not browser.wait_for("$clip.ended && " + STILL_SHOWN, 40):
            failures.append("the picture is not shown when the clip ends")
        finished = os.path.join(folder, "finished.png")
        browser.screenshot(finished)
        failures += picture_on_screen(finished, picture)
        # The button plays it again, in the picture's place, and gives the place back at its end.
        if browser.evaluate("$play.hidden || $play.closest('[hidden]') !== null || $play.textContent") != \
                "pokaži, kako je nastala":
            failures.append("no visible button saying »pokaži, kako je nastala«")
        browser.evaluate("$play.click(), 1")
        if not browser.wait_for(CLIP_PLAYING % 1 + " && $picture.hidden"):
            failures.append("the button does not play the clip")
        if not browser.wait_for("$clip.ended && " + STILL_SHOWN, 40):
            failures.append("the picture does not come back after the button's clip")
        label = browser.evaluate("$clip.getAttribute('aria-label')")
        if label != "kako je nastala voščilnica za ime »ana novak«":
            failures.append("the clip's label is %r" % label)

        # Motion unwelcome: the wait shows what is being done, and no clip plays by itself.
        browser.page("Emulation.setEmulatedMedia", features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
        browser.page("Page.navigate", url=base + "?name=bor")
        browser.wait_for("document.readyState === 'complete'")
        browser.evaluate(ELEMENTS)
        browser.wait_for("$clip.readyState >= 3", 30)
        if browser.evaluate("!$clip.paused || !$clip.hidden") or not browser.evaluate("!$painting.hidden"):
            failures.append("with reduced motion, the clip plays while the picture is on its way")
        for request in browser.paused_requests():
            if "name=bor" in request["request"]["url"]:
                browser.page("Fetch.continueRequest", requestId=request["requestId"])
        if not browser.wait_for(STILL_SHOWN, 30):
            failures.append("with reduced motion, the picture is not shown")
    finally:
        browser.close()
    # Browsers ask for video in ranges: the service answered them.
    if not any(" GET /timelapse 206 " in line for line in server.log):
        failures.append("the browser's ranges of the clip were not answered with 206:\n" + "\n".join(server.log))
    return failures


def main():
    if not CHROMIUM or not CONVERT:
        print("skipped: needs chromium and convert")
        return 77
    painter = os.path.abspath(sys.argv[1])
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    failures = []
    with tempfile.TemporaryDirectory(prefix="painter-browser-") as folder:
        server = PainterServer(painter)
        try:
            base = "http://127.0.0.1:%d/" % server.port
            shot = os.path.join(folder, "shot.png")
            chromium(folder, base + "?name=ana%20novak", "--screenshot=" + shot)
            expected_png = os.path.join(folder, "expected.png")
            with open(expected_png, "wb") as f:
                f.write(painted_file(painter, "ana novak", "png", folder))
            picture = raw_rgb(expected_png)
            failures += picture_on_screen(shot, picture)
            if keep:
                shutil.copyfile(shot, keep)

            # Refused names: the reason is said in Slovenian next to the field,
            # and the field is marked invalid.
            for query, said in [("Ana%20Novak", "znak »A« na 1. mestu ni dovoljen"),
                                ("ana%20" + "a" * 100, "ime je daljše od 100 znakov")]:
                dom = chromium(folder, base + "?name=" + query, "--dump-dom").decode("utf-8")
                if not re.search('<p id="reason" role="alert">' + re.escape(said), dom):
                    failures.append("no Slovenian reason next to the field for %s:\n%s" % (query, dom))
                if 'aria-invalid="true"' not in dom:
                    failures.append("the refused name %s is not marked invalid" % query)
            # A painted name: a heading, alt text that names it, nothing left saying it is painting.
            dom = chromium(folder, base + "?name=eva", "--dump-dom").decode("utf-8")
            for wanted in ["<h1>voščilnica</h1>", 'alt="voščilnica za ime »eva«"', '<p id="painting" role="status" hidden=""']:
                if wanted not in dom:
                    failures.append("the page for a painted name lacks %s:\n%s" % (wanted, dom))
            failures += clip_checks(folder, server, picture)
        finally:
            server.stop()
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
