#!/usr/bin/python3
"""Signed out, the profile tab and its way to sign in; signing in against the service; then the profile. (The
account menu's own Sign In row is the account_menu journey's: while the menu is open, the profile's button
lies under the layer that closes the menu.)"""

import re

import driver


def sign_in(j):
    j.click("Profile")
    j.step("profile-signed-out")
    j.click("Sign In", "push button")
    j.find("email")
    j.playing_step("sign-in-screen")
    j.click("email")
    j.type_text("visitor@example.com")
    j.click("password")
    j.type_text("journey-password")
    j.playing_step("sign-in-filled")
    j.click(re.compile("^(Authenticate|Log In|Sign In)$"), "push button")
    j.expect_gone("password")
    j.step("signed-in")
    j.click("Profile")
    j.step("profile")


driver.run(sign_in, online=True)
