#!/usr/bin/python3
"""Five quick open/Back pairs on a showcase end on the home feed."""

import time

import driver


def fast_clicks(j):
    card = j.find("Aspen Loft")
    j.step("home")
    back = None
    for _ in range(5):
        j.click_at(*j.centre(card))
        back = back or j.find("Back")
        time.sleep(0.3)
        j.click_at(*j.centre(back))
        time.sleep(0.3)
    j.find("Featured Showcases")
    j.expect_gone("Tour", "push button")
    j.step("home-again")


driver.run(fast_clicks)
