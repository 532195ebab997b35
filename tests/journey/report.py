#!/usr/bin/python3
"""Reporting a showcase from its card's context menu in the feed."""

import driver


def report(j):
    j.right_click("Ridge House")
    j.step("context-menu")
    j.click("Report", "menu item")
    j.step("report-sheet")
    j.key("Escape")
    j.step("report-closed")


driver.run(report)
