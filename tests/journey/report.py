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
    j.find("Report", "push button")
    j.step("report-sheet")
    j.expect_inside_window("report-sheet", "Report", "push button")
    j.key("Escape")
    j.wait_for_windows(1)
    j.step("report-closed")


driver.run(report)
