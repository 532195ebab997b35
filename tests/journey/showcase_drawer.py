#!/usr/bin/python3
"""A showcase from the feed: open it, every tab of its drawer, the camera rigs, then Back to the feed."""

import driver

DRAWER_TABS = ("Showcase", "Tour", "Paint", "Furnish", "Environment", "Camera")
CAMERAS = ("Third Person", "Orthographic", "First Person")


def showcase_drawer(j):
    j.click("Aspen Loft")
    j.find("Tour", "push button")
    j.step("showcase")
    for tab in DRAWER_TABS:
        j.click(tab, "push button")
        j.step(f"drawer-{tab.lower()}")
    for camera in CAMERAS:
        j.click(camera)
        j.step(f"camera-{camera.lower().replace(' ', '-')}")
    j.click("Back")
    j.find("Featured Showcases")
    j.expect_gone("Tour", "push button")
    j.step("back-home")


driver.run(showcase_drawer)
