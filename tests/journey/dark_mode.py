#!/usr/bin/python3
"""The colour scheme setting reaches every screen: the window's chrome is dark in the dark scheme and light
in the light one, on the feed, in a showcase and in the account menu."""

import driver

# The top bar's strip under the menu bar, left of the search field: plain background in every screen.
CHROME = (4, 26, 80, 60)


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
