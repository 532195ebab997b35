#!/usr/bin/python3
"""The home feed: scroll to its end and back to the top."""

import driver


def home_feed(j):
    j.find("Aspen Loft")
    j.step("home")
    j.scroll(6)
    j.step("scrolled-down")
    j.scroll(20)
    j.step("end")
    j.scroll(-30)
    j.step("top")


driver.run(home_feed)
