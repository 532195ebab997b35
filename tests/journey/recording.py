#!/usr/bin/python3
"""Recording a video of a showcase's scene from the Camera drawer into a folder picked first, then stopping."""

import glob
import os
import time

import driver


def recording(j):
    folder = os.path.join(j.home, "Videos")
    os.makedirs(folder, exist_ok=True)
    j.click("Aspen Loft")
    j.click("Camera", "push button")
    j.step("camera-drawer")
    j.click("Record")
    j.choose_in_file_dialog(folder, label="folder-dialog")
    j.find("Stop Recording")
    time.sleep(3)
    j.click("Stop Recording")
    j.find("Record")
    j.step("stopped")
    deadline = time.monotonic() + 60
    while not glob.glob(os.path.join(folder, "*.mp4")) and time.monotonic() < deadline:
        time.sleep(1)
    if not glob.glob(os.path.join(folder, "*.mp4")):
        j.fail("stopped", "recording", f"no video was written into {folder}")


driver.run(recording)
