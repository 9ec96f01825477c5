"""Weston, headless, where the title bars a player sees are Qt's own
(title_bars.py takes their pictures)."""

import os
import shutil
import subprocess
import tempfile

from .checks import Failure, need
from .wayland import WaylandDesktop


class WestonDesktop(WaylandDesktop):
    """Weston, headless: it leaves the title bars to the program, as GNOME
    does, and so shows the ones Qt draws. No keys reach it from here (a
    check presses through AT-SPI); screenshot() takes a picture of it."""

    keyboard = lasting_keyboard = False  # none at all

    def __init__(self):
        super().__init__("weston")

    def _start_compositor(self):
        need("weston", "weston-screenshooter")
        # --debug lets weston-screenshooter take its pictures.
        self._spawn_compositor(["weston", "--backend=headless-backend.so", "--use-pixman",
                                "--width=900", "--height=600", "--socket=wayland-tarvik",
                                "--debug"])

    def _key(self, name, down):
        raise Failure("no keys reach weston from these tests")

    def screenshot(self, path):
        folder = tempfile.mkdtemp(dir=self.workdir)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.move(os.path.join(folder, os.listdir(folder)[0]), path)
