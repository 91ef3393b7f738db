#!/usr/bin/env python3
"""Orvo.exe started as Windows starts it from a disc's autorun.inf (the disc's root as its
folder), under Wine on an X display of its own with a window manager, driven as a viewer
drives it: the menu with the disc's title and its movie rows, the first movie's first picture
in the preview, play, a part that seeks, full screen and Esc back to the menu.

The disc is the image `bexel --build-image PROJECT disc.iso --runtime --windows` writes (both
players, the Linux one's qt.conf and plugins beside Orvo.exe, the movies where the movie table
says), extracted. The player writes what it shows to the file named in ORVO_TEST_REPORT
(player/ui/TestReport.h); X11 gives the window's name (_NET_WM_NAME) and the screen's pixels.

Runs itself under scripts/wine-run.sh (a Wine prefix of its own in a temporary folder).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

MEDIA = os.environ.get("BEXEL_TEST_MEDIA", "")
APPDIR = os.environ.get("BEXEL_APPDIR", "")
WINE_RUN = os.environ.get("WINE_RUN", "")
XDOTOOL = os.environ.get("XDOTOOL") or "xdotool"
OPENBOX = os.environ.get("OPENBOX") or "openbox"

TITLE = "旅の記録"
MOVIES = [  # title, clip, path on the disc, parts (title, seconds)
    ("港の朝", "clip_4x3.mp4", "movie\\harbour.mp4", [("出航", 0.0), ("沖", 1.5)]),
    ("Station", "clip_mpeg4.avi", "movie\\station.avi", [("Platform", 0.5)]),
    ("日本語の動画", "日本語の動画.mp4", "movie\\日本語の動画.mp4", []),
]


def counted(text):
    data = text.encode("cp932")
    return struct.pack("<H", len(data)) + data


def write_project(folder):
    """A saved project as the editor leaves it: Movie.ini, movie2.dat, autorun.inf, main
    pictures and part files with their pictures."""
    data = os.path.join(folder, "data")
    os.makedirs(data)
    with open(os.path.join(data, "Movie.ini"), "wb") as f:
        f.write(("[Title]\r\nTitle=%s\r\nFileNum=%d\r\nDefDir=Trip\r\n" % (TITLE, len(MOVIES)))
                .encode("cp932"))
    records = [b"\0" * 16]
    for i, (title, clip, disc_path, parts) in enumerate(MOVIES, 1):
        records.append(counted(title) + struct.pack("<f", 3.0) + counted("320ｘ240") +
                       counted("") + counted("") + counted(disc_path) +
                       counted(os.path.join(MEDIA, clip)))
        picture = os.path.join(data, "Trip%d.jpg" % i)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-ss", "1", "-i",
                        os.path.join(MEDIA, clip), "-frames:v", "1", picture], check=True)
        part_records = b""
        for k in range(5):
            if k < len(parts):
                name = "part%d_%d.jpg" % (i, k)
                shutil.copy(picture, os.path.join(data, name))
                part_records += counted(parts[k][0]) + struct.pack("<f", parts[k][1]) + \
                    counted(name)
            else:
                part_records += counted("") + struct.pack("<f", 0.0) + counted("")
        with open(os.path.join(data, "data%d.dat" % i), "wb") as f:
            f.write(part_records)
    records += [b"\0" * 16] * (71 - len(records))
    with open(os.path.join(data, "movie2.dat"), "wb") as f:
        f.write(b"".join(records))
    with open(os.path.join(folder, "autorun.inf"), "wb") as f:
        f.write(b"[autorun]\r\nopen=Orvo.exe\r\n")


def read_report(path):
    values = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f.read().splitlines():
                key, _, value = line.partition("=")
                values.setdefault(key, []).append(value)
    except OSError:
        pass
    return values


def rect(text):
    x, y, w, h = (int(v) for v in text.split(","))
    return x, y, w, h


def centre(text):
    x, y, w, h = rect(text)
    return x + w // 2, y + h // 2


def screen_colours(area, grid=8):
    """The screen's mean colours in a grid × grid of cells of `area`."""
    x, y, w, h = area
    screen = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True,
                            check=True).stdout
    out = subprocess.run(["convert", "png:-", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-scale", "%dx%d!" % (grid, grid), "-type", "TrueColor", "-depth", "8",
                          "txt:-"], input=screen, capture_output=True, check=True).stdout
    out = out.decode("ascii", "replace")
    colours = []
    for line in out.splitlines()[1:]:
        hex_part = line.split("#")[1][:6]
        colours.append(tuple(int(hex_part[i:i + 2], 16) for i in (0, 2, 4)))
    return colours


def vivid(colours):
    """How many cells show a strongly coloured picture (the clips' colour bars), not the
    grey and black of the idle picture."""
    return sum(1 for c in colours if max(c) - min(c) > 120)


class OrvoExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        project = os.path.join(cls.tmp, "P")
        os.makedirs(project)
        write_project(project)
        image = os.path.join(cls.tmp, "disc.iso")
        build = subprocess.run([os.path.join(APPDIR, "bexel"), "--build-image", project, image,
                                "--runtime", "--windows"], capture_output=True, text=True)
        if build.returncode != 0:
            raise AssertionError("image build failed: " + build.stdout + build.stderr)
        cls.disc = os.path.join(cls.tmp, "disc")
        subprocess.run(["osirrox", "-indev", image, "-extract", "/", cls.disc],
                       check=True, capture_output=True)
        cls.report = os.path.join(cls.tmp, "report.txt")
        # A Windows desktop always has its window manager: it gives the keyboard to the window
        # in front.
        cls.wm = subprocess.Popen([OPENBOX], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        env = dict(os.environ, ORVO_TEST_REPORT=cls.report)
        # As from autorun.inf: the disc's root is the program's folder and current folder.
        cls.orvo = subprocess.Popen(["wine", os.path.join(cls.disc, "Orvo.exe")], cwd=cls.disc,
                                    env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        for process in (cls.orvo, cls.wm):
            process.kill()
            process.wait()
        # The extracted disc is read-only, as the disc is.
        subprocess.run(["chmod", "-R", "u+w", cls.tmp], check=False)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def wait_for(self, test, what, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            values = read_report(self.report)
            if values and test(values):
                return values
            time.sleep(0.1)
        self.fail("%s: not within %d s; last report: %r" % (what, seconds,
                                                            read_report(self.report)))

    def click(self, place):
        x, y = centre(place)
        subprocess.run([XDOTOOL, "mousemove", str(x), str(y), "click", "1"], check=True)

    def position(self, values, key="preview_position"):
        return float(values[key][0])

    def test_the_disc_plays(self):
        values = self.wait_for(lambda v: v.get("title") == [TITLE] and v.get("menu", [""])[0],
                               "the menu")
        self.assertEqual(values["row"][:3], [m[0] for m in MOVIES])
        # The window's name as the desktop reads it.
        found = subprocess.run([XDOTOOL, "search", "--onlyvisible", "--name", TITLE],
                               capture_output=True, text=True)
        window = found.stdout.split()[0]
        name = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"],
                              capture_output=True, text=True).stdout
        self.assertIn('"%s"' % TITLE, name)

        # The first thumbnail gives the preview the first movie, which shows its first picture
        # and waits.
        preview = rect(values["preview"][0])
        self.assertLess(vivid(screen_colours(preview)), 2, "the idle picture")
        self.click(values["thumbnail"][0])
        values = self.wait_for(lambda v: v["preview_open"] == ["6"] and
                               v["preview_file"][0].endswith("movie/harbour.mp4"),
                               "the first movie in the preview")
        deadline = time.monotonic() + 10
        while vivid(screen_colours(preview)) < 16 and time.monotonic() < deadline:
            time.sleep(0.2)
        first = screen_colours(preview)
        self.assertGreaterEqual(vivid(first), 16, "the first picture: %r" % (first,))
        self.assertEqual(self.position(read_report(self.report)), 0.0)

        # The player's own controls: play, and the position advances.
        self.click(values["action"][1])
        values = self.wait_for(lambda v: v["play_button"][0], "the control bar")
        self.click(values["play_button"][0])
        values = self.wait_for(lambda v: self.position(v) > 0.3, "playing")
        # Paused again, it holds.
        self.click(values["play_button"][0])
        time.sleep(0.5)
        held = self.position(read_report(self.report))
        time.sleep(0.5)
        self.assertAlmostEqual(self.position(read_report(self.report)), held, delta=0.05)

        # The second part starts at 1.5 s: a click there seeks, and its picture is shown.
        self.click(values["part"][1])
        values = self.wait_for(lambda v: abs(self.position(v) - 1.5) < 0.05, "the seek")
        time.sleep(0.5)
        moved = screen_colours(preview)
        self.assertGreaterEqual(vivid(moved), 16)
        self.assertNotEqual(moved, first, "the picture at 1.5 s")

        # Full screen: the playback window covers the screen and plays on from the part.
        self.click(values["action"][0])
        values = self.wait_for(lambda v: v["playback"][0] == v["screen"][0] and
                               not v["menu"][0], "full screen")
        # (From 2 s, the part's time to the second, it plays the last second of the movie.)
        values = self.wait_for(lambda v: v.get("playback_file", [""])[0].endswith(
            "movie/harbour.mp4") and self.position(v, "playback_position") > 1.2,
                               "playing full")
        self.assertGreaterEqual(vivid(screen_colours(rect(values["screen"][0]))), 32)

        # Esc: back to the menu.
        subprocess.run([XDOTOOL, "key", "Escape"], check=True)
        self.wait_for(lambda v: not v["playback"][0] and v["menu"][0] and
                      v["menu_active"] == ["1"], "the menu again")


if __name__ == "__main__":
    if "WINEPREFIX" not in os.environ:
        # A prefix and a display of its own.
        os.execv(WINE_RUN, [WINE_RUN, "--shell", sys.executable] + sys.argv)
    unittest.main()
