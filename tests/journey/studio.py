#!/usr/bin/python3
"""The showcase studio from "Create Showcase" in the account menu to its publication: the sample loft's OBJ, MTL and
textures picked in their dialogs and added, a tour stop, the sample floor plan, the facts, a page over the studio
and Back to the same step and title, then publishing. The scene's drawer shows at every step."""

import os

import driver

# The drawer's tab bar, which no studio step has.
DRAWER_TABS = ("Paint", "Furnish", "Environment", "Camera")
TITLE = "Lake House"
FACTS = (("Bedrooms", "4"), ("Bathrooms", "2"), ("Square Feet", "2600"), ("Floors", "2"), ("Garages", "1"))


def show_step(j, step, how):
    """Checks that the studio shows the step's title and the scene its drawer after `how`."""
    try:
        j.find(step, "label", timeout=10)
    except driver.JourneyError:
        raise driver.JourneyError(f"after {how} the studio does not show the {step!r} step")
    for tab in DRAWER_TABS:
        if not j.exists(tab, "push button"):
            raise driver.JourneyError(f"on the {step!r} step the scene shows no drawer (no {tab!r} tab)")


def select_step(j, step):
    """Clicks the step's tab: the panel's, leftmost of the buttons of that name (the drawer has a "Tour" tab too)."""
    tabs = j.controls(step, "push button")
    if not tabs:
        j.find(step, "push button")   # says what shows instead
    j.click_at(*j.centre(min(tabs, key=lambda control: control.rect.x)))
    show_step(j, step, f"a click on the tab {step!r}")


def field_text(j, name):
    return j.find(name, "text").accessible.queryText().getText(0, -1)


def enter(j, field, text):
    j.click(field, "text")
    j.type_text(text)


def studio(j):
    loft = j.generated("samples/loft")
    j.click("Account menu")
    j.click("Create Showcase")
    j.find("OBJ File")
    show_step(j, "Spatial", "Create Showcase")
    j.step("studio")
    j.click("OBJ File")
    j.choose_in_file_dialog(os.path.join(loft, "loft.obj"), label="obj-dialog")
    j.click("MTL File")
    j.choose_in_file_dialog(os.path.join(loft, "loft.mtl"))
    j.click("Textures Folder")
    j.choose_in_file_dialog(os.path.join(loft, "textures"))
    j.step("model-picked")
    j.click("Add Model")
    j.find("Spatial Adjustments", "label", timeout=120)
    j.step("model-added")

    j.key("ctrl+Next")
    show_step(j, "Tour", "Ctrl+PageDown on the 'Spatial' step")
    j.find("Next Stop", "push button")   # the drawer's tour page
    enter(j, "Waypoint Title", "Kitchen")
    j.click("Add Waypoint")
    j.find("Kitchen", "push button", timeout=60)
    j.step("step-tour")

    select_step(j, "Photos")
    j.step("step-photos")

    select_step(j, "PDF")
    j.click("Select PDF")
    j.step("step-pdf")

    select_step(j, "Metadata")
    enter(j, "Showcase Title", TITLE)
    for field, value in FACTS:
        enter(j, field, value)
    j.find(TITLE, "label")   # the drawer's live showcase page
    select_step(j, "Metadata")   # the facts entered, the focus leaves the last field
    j.step("step-metadata")

    # A page over the studio, then Back: the same step with the title typed there.
    j.click("Account menu")
    j.click("Business Manager")
    j.find("Edit Business", "push button")
    j.step("dashboard-over-studio")
    j.click("Back")
    show_step(j, "Metadata", "Back from the dashboard")
    if field_text(j, "Showcase Title") != TITLE:
        raise driver.JourneyError(f"Back on the studio the title reads {field_text(j, 'Showcase Title')!r}, "
                                  f"not {TITLE!r}")
    j.step("back-to-studio")

    select_step(j, "Geospatial")
    j.step("step-geospatial")

    select_step(j, "Publish")
    j.step("step-publish")
    j.click("Publish Showcase")
    j.find("Please Confirm", "label")
    j.step("confirm-publish")
    j.click("Confirm")
    j.expect_gone("Please Confirm", "label")
    j.step("publish")


driver.run(studio)
