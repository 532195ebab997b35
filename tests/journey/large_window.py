#!/usr/bin/python3
"""The window at 4K (3840 x 2160): the feed, a showcase and Back."""

import driver


def large_window(j):
    j.find("Aspen Loft")
    j.resize(3840, 2160)
    j.step("home")
    j.click("Aspen Loft")
    j.find("Tour", "push button")
    j.step("showcase")
    j.click("Back")
    j.find("Featured Showcases")
    j.step("back-home")


# The screen is taller than the window, so the pointer can rest off it between steps.
driver.run(large_window, screen=(3840, 2400))
