#!/usr/bin/python3
"""The repaint oracle itself: it must see pixels the program did not draw, which an Expose makes the program
draw over again."""

import driver


def oracles(j):
    j.find("Aspen Loft")
    j.check_repaint_oracle()


driver.run(oracles)
