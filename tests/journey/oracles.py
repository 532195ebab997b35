#!/usr/bin/python3
"""The oracles themselves: the repaint oracle must see pixels the program did not draw, which an Expose makes
the program draw over again; the idle oracle must see CPU time spent in threads that come and go."""

import driver


def oracles(j):
    j.find("Aspen Loft")
    j.check_repaint_oracle()
    j.check_idle_oracle()


driver.run(oracles)
