#!/usr/bin/python3
"""A showcase from the feed: open it, every tab of its drawer, then Back to the feed."""

import driver


def showcase_drawer(j):
    j.click("Aspen Loft")
    j.step("showcase")
    print(j.tree())


driver.run(showcase_drawer)
