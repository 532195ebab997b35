#!/usr/bin/python3
"""The showcase studio from "Create Showcase" in the account menu: the sample loft's OBJ, MTL and textures
picked in their dialogs and added, each step by its tab, the next step by Ctrl+PageDown, then publishing."""

import os

import driver

STEPS = ("Spatial", "Tour", "Photos", "PDF", "Metadata", "Geospatial", "Publish")


def show_step(j, step, how):
    """Checks that the studio shows the step's title after `how` (the step's tab clicked, a key)."""
    try:
        j.find(step, "label", timeout=10)
    except driver.JourneyError:
        raise driver.JourneyError(f"after {how} the studio does not show the {step!r} step")


def studio(j):
    loft = j.generated("samples/loft")
    j.click("Account menu")
    j.click("Create Showcase")
    j.find("OBJ File")
    j.step("studio")
    j.click("OBJ File")
    j.choose_in_file_dialog(os.path.join(loft, "loft.obj"), label="obj-dialog")
    j.click("MTL File")
    j.choose_in_file_dialog(os.path.join(loft, "loft.mtl"))
    j.click("Textures Folder")
    j.choose_in_file_dialog(os.path.join(loft, "textures"))
    j.step("model-picked")
    j.click("Add Model")
    j.step("model-added")
    for step in STEPS[1:]:
        j.click(step, "push button")
        show_step(j, step, f"a click on the tab {step!r}")
        j.step(f"step-{step.lower()}")
    j.click("Spatial", "push button")
    show_step(j, "Spatial", "a click on the tab 'Spatial'")
    j.key("ctrl+Next")
    show_step(j, "Tour", "Ctrl+PageDown on the 'Spatial' step")
    j.step("ctrl-page-down")
    j.click("Publish", "push button")
    j.click("Publish Showcase")
    j.step("publish")


driver.run(studio)
