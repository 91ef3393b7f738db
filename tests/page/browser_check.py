#!/usr/bin/env python3
"""Opens a disc's index.html in headless Chromium from file:// and checks it as a user meets it.

usage: browser_check.py PAGE SCREENSHOT MENU_TITLE TITLE...

PAGE is the disc's index.html, TITLE the movies' titles in their order. Passes when the page
loads without a message in the browser's console (no script error, no picture or video that
fails to load), shows the menu title as typed and one entry per movie with its title, every
picture is shown, and a click on a part picture of each movie the browser plays seeks its video
to the part's time and plays it there. A screenshot of the page goes to SCREENSHOT.

Chromium is driven through chromedriver's WebDriver HTTP interface, standard library only.
"""

import base64
import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SKIP = 77


def fail(why):
    print("FAILED: " + why)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=60) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            fail("%s %s: %s" % (method, path, e.read().decode(errors="replace")))

    def s(self, method, path, body=None):
        return self.call(method, "/session/%s%s" % (self.session, path), body)

    def script(self, source, *args):
        return self.s("POST", "/execute/sync", {"script": source, "args": list(args)})

    def wait_for(self, source, what, seconds=20, *args):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = self.script(source, *args)
            if value:
                return value
            time.sleep(0.1)
        fail("timed out waiting for " + what)

    def log(self):
        return self.s("POST", "/se/log", {"type": "browser"}) or []


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    page = pathlib.Path(sys.argv[1]).resolve()
    screenshot = pathlib.Path(sys.argv[2])
    menu_title = sys.argv[3]
    titles = sys.argv[4:]

    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver")
    if not chromium or not chromedriver:
        print("SKIPPED: chromium and chromium-driver are not installed (scripts/install-deps.sh)")
        return SKIP

    screenshot.parent.mkdir(parents=True, exist_ok=True)
    port = free_port()
    profile = tempfile.mkdtemp(prefix="page-check-")
    driver_log = open(screenshot.with_suffix(".chromedriver.log"), "w")
    server = subprocess.Popen([chromedriver, "--port=%d" % port], stdout=driver_log,
                              stderr=subprocess.STDOUT)
    d = Driver(port)
    try:
        end = time.monotonic() + 30
        while True:
            try:
                with urllib.request.urlopen(d.base + "/status", timeout=2) as r:
                    if json.loads(r.read())["value"].get("ready"):
                        break
            except (OSError, ValueError):
                pass
            if time.monotonic() > end or server.poll() is not None:
                fail("chromedriver did not start")
            time.sleep(0.1)

        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {
                "binary": chromium,
                "args": ["--headless=new", "--no-sandbox", "--allow-file-access-from-files",
                         "--autoplay-policy=no-user-gesture-required", "--mute-audio",
                         "--window-size=1280,1000", "--user-data-dir=" + profile,
                         "--lang=ja"],
            },
            "goog:loggingPrefs": {"browser": "ALL"},
        }}}
        created = d.call("POST", "/session", caps)
        d.session = created["sessionId"]
        version = created["capabilities"].get("browserVersion", "?")
        print("Chromium %s, page %s" % (version, page.as_uri()))

        d.s("POST", "/url", {"url": page.as_uri()})
        d.wait_for("return document.readyState === 'complete'", "the page to load")

        # The menu title and the movies, as typed.
        shown = d.script("return [document.title, document.querySelector('h1').textContent]")
        if shown != [menu_title, menu_title]:
            fail("menu title shown as %r, not %r" % (shown, menu_title))
        entries = d.script("return Array.from(document.querySelectorAll('article.movie'),"
                           " a => a.querySelector('h2').textContent)")
        if entries != titles:
            fail("movie entries %r, expected %r" % (entries, titles))
        if d.script("return document.querySelectorAll('script').length") != 1:
            fail("a title became a script")

        # Every picture shown.
        broken = d.wait_for(
            "const imgs = Array.from(document.images);"
            "if (!imgs.every(i => i.complete)) return null;"
            "return {count: imgs.length,"
            " broken: imgs.filter(i => i.naturalWidth === 0).map(i => i.src)}",
            "the pictures to load")
        if broken["broken"]:
            fail("pictures not shown: %r" % broken["broken"])
        if broken["count"] == 0:
            fail("the page shows no pictures")

        # Every video the page plays in place: its metadata loaded, so the browser plays it.
        videos = d.wait_for(
            "const vs = Array.from(document.querySelectorAll('video'));"
            "if (vs.some(v => v.readyState < 1 && !v.error)) return null;"
            "return vs.map(v => ({id: v.id, error: v.error && v.error.code,"
            " message: v.error && v.error.message, duration: v.duration,"
            " width: v.videoWidth}))",
            "the videos' metadata")
        if not videos:
            fail("the page plays no video in place")
        for v in videos:
            if v["error"] or not v["width"]:
                fail("video %s does not play in Chromium: %r" % (v["id"], v))

        # A click on a part picture seeks its video to the part's time and plays it.
        for v in videos:
            target = "article:has(#%s) .parts li:nth-child(4) a" % v["id"]
            link = d.s("POST", "/element", {"using": "css selector", "value": target})
            if not link:
                fail("no fourth part for " + v["id"])
            element = list(link.values())[0]
            part_time = float(d.s("GET", "/element/%s/attribute/data-time" % element))
            # Where the seek goes (as it starts), and that it gets there: playback may already
            # have moved on a little when the seek is done.
            d.script("const v = document.getElementById(arguments[0]);"
                     "window.seekingTo = null; window.seekedAt = null;"
                     "v.addEventListener('seeking', () => { window.seekingTo = v.currentTime; },"
                     " {once: true});"
                     "v.addEventListener('seeked', () => { window.seekedAt = v.currentTime; },"
                     " {once: true});", v["id"])
            d.s("POST", "/element/%s/click" % element, {})
            seeked = d.wait_for("return window.seekedAt", "%s to seek" % v["id"])
            seeking = d.script("return window.seekingTo")
            if abs(seeking - part_time) > 0.01 or not part_time - 0.01 < seeked < part_time + 0.5:
                fail("%s sought to %.3f (reached %.3f), the part is at %.3f"
                     % (v["id"], seeking, seeked, part_time))
            played = d.wait_for(
                "const v = document.getElementById(arguments[0]);"
                "return (v.currentTime > arguments[1] + 0.2 || v.ended) && v.currentTime",
                "%s to play from the part" % v["id"], 20, v["id"], part_time)
            if d.script("return location.href") != page.as_uri():
                fail("the click left the page")
            print("%s: part at %.3f s, sought to %.3f s, playing at %.3f s of %.3f s"
                  % (v["id"], part_time, seeked, played, v["duration"]))
            d.script("document.getElementById(arguments[0]).pause()", v["id"])

        d.script("window.scrollTo(0, 0)")
        png = d.s("GET", "/screenshot")
        screenshot.write_bytes(base64.b64decode(png))
        # The same page on a phone's width.
        d.s("POST", "/window/rect", {"width": 400, "height": 900})
        time.sleep(0.3)
        narrow = screenshot.with_name(screenshot.stem + "-narrow.png")
        narrow.write_bytes(base64.b64decode(d.s("GET", "/screenshot")))
        print("screenshots: %s %s" % (screenshot, narrow))

        # Nothing in the console: no script error, nothing that failed to load.
        messages = [m for m in d.log() if m.get("level") in ("SEVERE", "WARNING")]
        if messages:
            fail("console: " + "; ".join(m.get("message", "") for m in messages))
        print("PASSED: %d movies, %d pictures, %d videos" %
              (len(entries), broken["count"], len(videos)))
        return 0
    finally:
        if d.session:
            try:
                d.call("DELETE", "/session/" + d.session)
            except SystemExit:
                pass
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
        driver_log.close()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
