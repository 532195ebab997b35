#!/usr/bin/python3
"""The window made tiny (400 x 300): the feed, a showcase and Back still work and draw cleanly."""

import driver


def tiny_window(j):
    j.find("Aspen Loft")
    j.resize(400, 300)
    j.step("home")
    j.click("Aspen Loft")
    j.find("Back")
    j.step("showcase")
    j.click("Back")
    j.find("Aspen Loft")
    j.step("back-home")


driver.run(tiny_window)
