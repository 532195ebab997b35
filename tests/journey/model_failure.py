#!/usr/bin/python3
"""Online, showcases whose model cannot be shown, each opened by its link: one whose package unpacks but does
not read, one whose package is missing. The loading indicator gives way to the failure message over a covered
scene, and the program goes idle."""

import driver

UNREADABLE = "pelmox://showcase/8A3B2C4D-5E6F-4071-8C9D-2E3F4A5B6C7D"
MISSING = "pelmox://showcase/6E1F0A2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B"
FAILURE = "This page could not be loaded."


def open_failing(j, link, title, label):
    status = j.launch_again(link)
    if status != 0:
        raise driver.JourneyError(f"the second launch ended with status {status}")
    j.find(title)
    j.find(FAILURE, timeout=60)
    j.find("Try Again", "push button")
    j.step(label)


def model_failure(j):
    j.find("Aspen Loft")
    open_failing(j, UNREADABLE, "Unreadable Loft", "unreadable")
    j.click("Back")
    j.find("Featured Showcases")
    open_failing(j, MISSING, "Missing Loft", "missing")


driver.run(model_failure, online=True)
