#!/usr/bin/python3
"""A showcase's information page: saving it, sharing it, its details and its floor plan."""

import driver


def showcase_info(j):
    j.click("Aspen Loft")
    j.click("Showcase", "push button")
    j.find("Save")
    j.step("info")
    j.click("Save")
    j.step("saved")
    j.click("Share")
    j.step("share")
    j.key("Escape")
    j.step("share-closed")
    j.scroll(3, over="Building Information")
    j.step("info-scrolled")
    j.click("Open PDF")
    j.step("floor-plan")
    j.key("Escape")
    j.step("floor-plan-closed")


driver.run(showcase_info)
