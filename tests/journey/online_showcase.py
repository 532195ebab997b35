#!/usr/bin/python3
"""Online against the service: the feed it serves, a showcase it serves with its model package, saving it
and Back."""

import driver


def online_showcase(j):
    j.find("Aspen Loft")
    j.step("home")
    j.click("Aspen Loft")
    j.find("Tour", "push button")
    j.step("showcase")
    j.click("Showcase", "push button")
    j.click("Save")
    j.step("saved")
    j.click("Back")
    j.find("Featured Showcases")
    j.step("back-home")


driver.run(online_showcase, online=True)
