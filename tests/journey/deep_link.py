#!/usr/bin/python3
"""A second launch with a showcase link hands it to the running program, which opens the showcase."""

import driver

LINK = "pelmox://showcase/0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B"


def deep_link(j):
    j.find("Aspen Loft")
    j.step("home")
    status = j.launch_again(LINK)
    if status != 0:
        raise driver.JourneyError(f"the second launch ended with status {status}")
    j.find("Tour", "push button")
    j.step("showcase-from-link")
    j.click("Back")
    j.find("Featured Showcases")
    j.step("back-home")


driver.run(deep_link)
