#!/usr/bin/python3
"""Reporting a showcase from its card's context menu in the feed, then closing the report sheet.

Qt leaves popup menus out of the accessibility tree it publishes (they are reached through focus events), so
the menu is worked with the keyboard, as a keyboard user does: Up from the top wraps to its last item, Report.
"""

import driver


def report(j):
    j.right_click("Ridge House")
    j.wait_for_windows(2)
    j.step("context-menu")
    j.key("Up", "Return")
    j.find("Report", "label")   # the sheet's title
    j.step("report-sheet")
    if not j.exists("Report", "push button"):
        j.fail("report-sheet", "layout", "the report sheet does not show its Report button")
    j.key("Escape")
    j.wait_for_windows(1)
    j.step("report-closed")


driver.run(report)
