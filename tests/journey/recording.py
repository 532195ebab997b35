#!/usr/bin/python3
"""Recording a video of a showcase's scene from the Camera drawer, then saving it into a picked folder."""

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
    j.find("Stop Recording")
    time.sleep(3)
    j.click("Stop Recording")
    j.wait_for_windows(2)
    j.step("folder-dialog")
    j.key("ctrl+a")
    j.type_text(folder)
    j.key("Return")
    j.wait_for_windows(1)
    j.step("saved")
    deadline = time.monotonic() + 60
    while not glob.glob(os.path.join(folder, "*.mp4")) and time.monotonic() < deadline:
        time.sleep(1)
    if not glob.glob(os.path.join(folder, "*.mp4")):
        j.fail("saved", "recording", f"no video was written into {folder}")


driver.run(recording)
