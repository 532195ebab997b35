#!/usr/bin/python3
"""A search from the top bar's field: hits, then none, then clearing it."""

import driver


def search(j):
    j.click("Search")
    j.step("search-focused")
    j.type_text("loft")
    j.find("by Halden & Roe")
    j.step("search-typed")
    j.key("ctrl+a", "BackSpace")
    j.type_text("zzz")
    j.find("No results")
    j.step("search-no-results")
    j.key("ctrl+a", "BackSpace")
    j.expect_gone("No results")
    j.step("search-cleared")
    j.key("Escape")
    j.step("search-left")


driver.run(search)
