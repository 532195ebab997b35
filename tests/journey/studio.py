#!/usr/bin/python3
"""The showcase studio from "Create Showcase" in the account menu through each of its steps (by their tabs
and by Ctrl+PageDown) to publishing."""

import driver

STEPS = ("Spatial", "Tour", "Photos", "PDF", "Metadata", "Geospatial", "Publish")


def studio(j):
    j.click("Account menu")
    j.click("Create Showcase")
    j.find("Publish", "push button")
    j.step("studio")
    for step in STEPS[1:]:
        j.click(step, "push button")
        j.find(step, "label")   # the step's title
        j.step(f"step-{step.lower()}")
    j.click("Spatial", "push button")
    j.find("Spatial", "label")
    j.key("ctrl+Next")
    j.find("Tour", "label")
    j.step("ctrl-page-down")
    j.click("Publish", "push button")
    j.click("Publish Showcase")
    j.step("publish")


driver.run(studio)
