#!/usr/bin/python3
"""A search from the top bar's field, then clearing it."""

import driver


def search(j):
    j.click("Search")
    j.step("search-focused")
    j.type_text("loft")
    j.step("search-typed")
    j.key("ctrl+a", "BackSpace")
    j.step("search-cleared")
    j.key("Escape")
    j.step("search-left")


driver.run(search)
