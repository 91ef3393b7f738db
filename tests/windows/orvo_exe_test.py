#!/usr/bin/env python3
"""Orvo.exe started as Windows starts it from a disc's autorun.inf (the disc's root as its
folder), under Wine on an X display of its own: the menu with the disc's title and its movie
rows.

The disc is a project folder built by `bexel --build-disc PROJECT --runtime --windows` (both
players, the Linux one's qt.conf and plugins beside Orvo.exe; the build copies the clips where
the movie table says). The player writes what it shows to the file named in
ORVO_TEST_REPORT (player/ui/TestReport.h); X11 gives the window's name (_NET_WM_NAME).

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


class OrvoExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.disc = os.path.join(cls.tmp, "P")
        os.makedirs(cls.disc)
        write_project(cls.disc)
        build = subprocess.run([os.path.join(APPDIR, "bexel"), "--build-disc", cls.disc,
                                "--runtime", "--windows"], capture_output=True, text=True)
        if build.returncode != 0:
            raise AssertionError("disc build failed: " + build.stdout + build.stderr)
        cls.report = os.path.join(cls.tmp, "report.txt")
        env = dict(os.environ, ORVO_TEST_REPORT=cls.report)
        # As from autorun.inf: the disc's root is the program's folder and current folder.
        cls.orvo = subprocess.Popen(["wine", os.path.join(cls.disc, "Orvo.exe")], cwd=cls.disc,
                                    env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.orvo.kill()
        cls.orvo.wait()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def wait_for(self, test, what, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            values = read_report(self.report)
            if values and test(values):
                return values
            time.sleep(0.2)
        self.fail("%s: not within %d s; last report: %r" % (what, seconds,
                                                            read_report(self.report)))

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


if __name__ == "__main__":
    if "WINEPREFIX" not in os.environ:
        # A prefix and a display of its own.
        os.execv(WINE_RUN, [WINE_RUN, "--shell", sys.executable] + sys.argv)
    unittest.main()
