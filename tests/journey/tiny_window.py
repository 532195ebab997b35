#!/usr/bin/python3
"""The window made as small as it goes (400 x 300 asked for; a window manager keeps it at the minimum the
program declares): the feed, a showcase and Back still work and draw cleanly."""

import driver

ASKED = (400, 300)


def tiny_window(j):
    j.find("Aspen Loft")
    if j.resize(*ASKED) == ASKED:
        j.fail("home", "layout", "the program declares no minimum window size: at 400 x 300 its controls pile up")
    j.step("home")
    j.click("Aspen Loft")
    j.find("Back")
    j.step("showcase")
    j.click("Back")
    j.expect_gone("Back")
    j.find("Featured Showcases")
    j.step("back-home")


driver.run(tiny_window)
