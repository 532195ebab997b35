#!/usr/bin/python3
"""Signed in against the service, an announcement of the home feed with text of its own: its page (titled by the
announcement), and Back to the feed."""

import re

import driver

ANNOUNCEMENT = "Walk through before you visit"
SUBTITLE = "Tours now remember sun and sky for every stop"


def sign_in(j):
    j.click("Account menu")
    j.click("Sign In")
    j.click("email")
    j.type_text("visitor@example.com")
    j.click("password")
    j.type_text("journey-password")
    j.click(re.compile("^(Authenticate|Log In|Sign In)$"), "push button")
    j.expect_gone("password")


def scroll_to(j, name, most=12):
    """Scrolls the feed down until the named control shows."""
    for _ in range(most):
        if j.exists(name):
            return
        j.scroll(3)
    j.find(name)   # says what shows instead


def announcement(j):
    sign_in(j)
    j.find("Featured Showcases")
    scroll_to(j, ANNOUNCEMENT)
    j.step("home")
    j.click(ANNOUNCEMENT)
    j.find(SUBTITLE, "label", timeout=30)
    j.expect_gone("Featured Showcases")
    j.step("markdown-page")
    below_bar = j.picture("markdown-page").convert("L").crop((0, 100, 1280, 400))
    darkest, lightest = below_bar.getextrema()
    if lightest - darkest < 64:
        j.fail("markdown-page", "shown", "the page shows none of the announcement's text under its title")
    j.click("Back")
    j.find("Featured Showcases")
    j.step("back-home")


driver.run(announcement, online=True)
