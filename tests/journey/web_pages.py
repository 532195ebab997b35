#!/usr/bin/python3
"""Each web page the account menu links to, opened in the in-app browser and closed with Escape."""

import driver

PAGES = ("Privacy", "Terms", "Account", "Support")


def web_pages(j):
    for page in PAGES:
        j.click("Account menu")
        j.click(page)
        j.step(page.lower())
        j.key("Escape")
        j.step(f"{page.lower()}-closed")


driver.run(web_pages)
