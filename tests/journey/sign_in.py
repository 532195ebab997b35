#!/usr/bin/python3
"""Signed out, the profile tab; signing in from the account menu against the service; then the profile."""

import re

import driver


def sign_in(j):
    j.click("Profile")
    j.step("profile-signed-out")
    j.click("Account menu")
    j.click("Sign In")
    j.find("email")
    j.step("sign-in-screen")
    j.click("email")
    j.type_text("visitor@example.com")
    j.click("password")
    j.type_text("journey-password")
    j.step("sign-in-filled")
    j.click(re.compile("^(Authenticate|Log In|Sign In)$"), "push button")
    j.expect_gone("password")
    j.step("signed-in")
    j.click("Profile")
    j.step("profile")


driver.run(sign_in, online=True)
