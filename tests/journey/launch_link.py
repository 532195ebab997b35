#!/usr/bin/python3
"""Online and signed out, the program is opened by a showcase link: the showcase shows, and Back leads to the
home feed the service serves, loaded behind the showcase, not to the feed's placeholder."""

import driver

LINK = "pelmox://showcase/0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B"


def launch_link(j):
    j.find("Tour", "push button")
    j.step("showcase")
    j.click("Back")
    j.find("Aspen Loft")
    j.step("home")


driver.run(launch_link, online=True, arguments=[LINK])
