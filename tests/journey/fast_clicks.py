#!/usr/bin/python3
"""Five quick open/Back pairs on a showcase end on the home feed: each click comes as soon as what it is meant
for shows, while the showcase behind the page still loads."""

import driver


def fast_clicks(j):
    j.find("Aspen Loft")
    j.step("home")
    for _ in range(5):
        j.click_at(*j.centre(j.find("Aspen Loft")))
        j.click("Back")
        j.expect_gone("Back")
    j.find("Featured Showcases")
    j.expect_gone("Tour", "push button")
    j.step("home-again")


driver.run(fast_clicks)
