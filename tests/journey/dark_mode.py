#!/usr/bin/python3
"""The colour scheme setting reaches every screen: the window's chrome is dark in the dark scheme and light
in the light one, on the feed, in a showcase and in the account menu."""

import driver

# The menu bar right of its menus: plain window background on every screen (the top bar below it lies over
# the 3D scene in a showcase).
CHROME = (200, 2, 600, 19)


def chrome_lightness(j, label):
    picture = j.picture(label).crop(CHROME).convert("L")
    pixels = list(picture.getdata())
    return sum(pixels) / len(pixels) / 255


def check(j, label):
    lightness = chrome_lightness(j, label)
    dark = lightness < 0.5
    if dark != (j.scheme == "dark"):
        j.fail(label, "scheme", f"the window's chrome has lightness {lightness:.2f} in the {j.scheme} scheme")


def dark_mode(j):
    j.find("Aspen Loft")
    j.step("home")
    check(j, "home")
    j.click("Aspen Loft")
    j.find("Tour", "push button")
    j.step("showcase")
    check(j, "showcase")
    j.click("Account menu")
    j.find("Privacy")
    j.step("account-menu")
    check(j, "account-menu")


driver.run(dark_mode)
