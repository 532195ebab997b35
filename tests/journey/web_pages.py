#!/usr/bin/python3
"""The account menu's links: each web page (Privacy, Terms) opened in the in-app browser and closed with
Escape, and the Account entry's own menu. Support hands a mail link to the desktop and shows nothing here.

Qt leaves popup menus out of the accessibility tree it publishes: the Account entry's menu is seen as the
window it opens."""

import driver

PAGES = ("Privacy", "Terms")


def web_pages(j):
    for page in PAGES:
        j.click("Account menu")
        j.click(page)
        j.step(page.lower())
        j.key("Escape")
        j.expect_gone(page)
        j.step(f"{page.lower()}-closed")
    j.click("Account menu")
    j.click("Account")
    j.wait_for_windows(2)
    j.step("account-entry")
    j.key("Escape")
    j.wait_for_windows(1)
    j.step("account-entry-closed")


driver.run(web_pages)
