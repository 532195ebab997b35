#!/usr/bin/python3
"""An announcement of the home feed with text of its own: its page (titled by the announcement), and Back to the
feed."""

import driver

ANNOUNCEMENT = "Walk through before you visit"
SUBTITLE = "Tours now remember sun and sky for every stop"


def announcement(j):
    j.find(ANNOUNCEMENT)
    j.step("home")
    j.click(ANNOUNCEMENT)
    j.find(SUBTITLE, "label", timeout=30)
    j.expect_gone("Featured Showcases")
    j.step("markdown-page")
    j.click("Back")
    j.find("Featured Showcases")
    j.step("back-home")


driver.run(announcement)
