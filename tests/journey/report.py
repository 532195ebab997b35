#!/usr/bin/python3
"""Reporting a showcase from its card's context menu in the feed: the sheet, a reason chosen (which brings
the Report button), the report filed and the sheet gone.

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
    if j.exists("Report", "push button"):
        j.fail("report-sheet", "layout", "the report sheet offers Report before a reason is chosen")
    j.click("Spam", "push button")
    j.find("Report", "push button")
    j.step("reason-chosen")
    j.click("Report", "push button")
    j.wait_for_windows(1)
    j.step("reported")


driver.run(report)
