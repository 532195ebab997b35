#!/usr/bin/python3
"""The map tab and back to the home feed."""

import driver


def map_tab(j):
    j.click("Map")
    j.step("map")
    j.click("Home")
    j.find("Featured Showcases")
    j.step("home")


driver.run(map_tab)
