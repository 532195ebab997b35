#!/usr/bin/python3
"""The sample showcase's guided tour: its stops by their cells, then by Next and Previous."""

import driver


def tour(j):
    j.click("Aspen Loft")
    j.find("Tour", "push button")
    if not j.exists("Kitchen", "push button"):
        j.click("Tour", "push button")   # the drawer opens on the tour; a click on its tab would close it
    j.find("Kitchen", "push button")
    j.step("tour")
    for stop in ("Kitchen", "Mezzanine", "Entry"):
        j.click(stop, "push button")
        j.step(f"stop-{stop.lower()}")
    j.click("Next Stop")
    j.step("next")
    j.click("Previous Stop")
    j.step("previous")


driver.run(tour)
