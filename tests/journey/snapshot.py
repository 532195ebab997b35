#!/usr/bin/python3
"""A snapshot of a showcase's scene (Spatial > Capture Snapshot, Ctrl+Shift+S) saved as a JPEG into a folder
picked in the dialog."""

import glob
import os

import driver


def snapshot(j):
    folder = os.path.join(j.home, "Pictures")
    os.makedirs(folder, exist_ok=True)
    j.click("Aspen Loft")
    j.find("Tour", "push button")
    j.step("showcase")
    j.key("ctrl+shift+s")
    j.choose_in_file_dialog(folder, label="folder-dialog")
    j.step("saved")
    if not glob.glob(os.path.join(folder, "Pelmox-Render-*.jpeg")):
        j.fail("saved", "snapshot", f"no JPEG was written into {folder}")


driver.run(snapshot)
