#!/usr/bin/python3
"""The account menu from the top bar, opened and closed."""

import driver


def account_menu(j):
    j.click("Account menu")
    j.find("Privacy")
    j.step("menu")
    j.key("Escape")
    j.expect_gone("Privacy")
    j.step("closed")


driver.run(account_menu)
