"""Drives the real Pelmox program as a user does: real X input (xdotool, through XTEST) on controls found by
their accessible names (AT-SPI), and after every step three oracles:

  repaint   the windows as the X server shows them equal what the program draws when made to draw them
            again, first after an Expose over the whole screen, then after a full repaint (a resize there
            and back);
  warnings  the program's stderr carries no Qt warning;
  idle      once settled, the program (all its threads and child processes) spends under 1 % of one core
            over 5 s.

A journey is a function of a Journey; `run(body)` starts everything (Xvfb, a private D-Bus session, a private
HOME, the program in preview mode or against the journey service) and reports. Each step's picture is kept
as <artefacts>/<step>-<scheme>.png.
"""

import argparse
import ctypes
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import resource
import tempfile
import time
import traceback
from dataclasses import dataclass, field

from PIL import Image, ImageChops

from xserver import Rect, XServer

# Qt's message handler prints each message with its type in front (the program is started with this pattern),
# so a warning is told from information by what it is, not by how its text reads: "qt.webenginecontext: ..." is
# information, a bare qWarning("...") a warning.
QT_MESSAGE_PATTERN = "[qt %{type}] %{if-category}%{category}: %{endif}%{message}"
# Lines of stderr that are Qt warnings: qWarning, qCritical and qFatal, in any category but "js", where Qt
# forwards what a web page logs to its own console (the page's diagnostics, not the program's).
QT_WARNING = re.compile(r"^\[qt (warning|critical|fatal)\] (?!js: )")

SETTLE_QUIET = 1.2           # seconds the picture must stay unchanged to count as settled
SETTLE_TIMEOUT = 45.0
POLL_INTERVAL = 0.2
IDLE_WINDOW = 5.0            # seconds of CPU time measured
IDLE_LIMIT = 0.01            # share of one core
IDLE_PATIENCE = 15.0         # background work that ends by itself may run this long after settling
RUNTIME_POLL = 0.1           # seconds between readings of the threads' CPU time
REPAINT_PATIENCE = 10.0      # seconds the program has to draw its window again
FIND_TIMEOUT = 20.0
TREE_READ_LIMIT = 120.0      # a program busy drawing answers each accessibility call late; a hung one not at all
JOURNEY_BUDGET = 720.0       # seconds; the test's own timeout is longer, so a slow journey still says where it was
PIXEL_TOLERANCE = 24         # a channel differing by at most this much is the same colour
DIFFERING_PIXELS_ALLOWED = 8
CARET_WIDTH = 3              # a lone change this narrow and ...
CARET_HEIGHT = 48            # ... no taller is a text field's blinking caret
SCHEMES = ("light", "dark")


def _atspi():
    """pyatspi, imported on first use: it joins the session bus as it loads, which must be the journey's own
    (run() starts it first)."""
    import pyatspi
    pyatspi.setTimeout(60000, 60000)   # a program drawing its 3D view in software can take a while to answer
    return pyatspi


class JourneyError(Exception):
    """Ends the journey: the step cannot be taken."""


def _unanswered(error):
    """Raises when an accessibility call failed because the program did not answer in time; other failures
    (a control gone meanwhile) are the caller's to skip."""
    if "Did not receive a reply" in str(error) or "Timeout" in str(error):
        raise JourneyError(f"the program does not answer on the accessibility bus (its main thread is busy or "
                           f"stuck): {error}") from error


@dataclass
class Failure:
    step: str
    oracle: str
    detail: str


@dataclass
class Control:
    """A control found through the accessibility tree."""
    name: str
    role: str
    rect: Rect
    accessible: object = field(repr=False)

    def centre_within(self, area):
        """The middle of the part of the control inside area (its window)."""
        part = self.rect.intersected(area)
        if part.width == 0 or part.height == 0:
            raise JourneyError(f"{self.name!r} lies outside the window")
        return (part.x + part.width // 2, part.y + part.height // 2)


def _same_picture(a, b):
    """None when the two grabs match within tolerance, else (count, box) of the pixels that differ."""
    if a.size != b.size:
        return (a.size[0] * a.size[1], (0, 0) + a.size)
    difference = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > PIXEL_TOLERANCE else 0)
    box = difference.getbbox()
    if box is None:
        return None
    left, top, right, bottom = box
    if right - left <= CARET_WIDTH and bottom - top <= CARET_HEIGHT:
        return None
    count = difference.histogram()[255]
    if count <= DIFFERING_PIXELS_ALLOWED:
        return None
    return (count, box)


_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_driver():
    """Run in each started process: it is sent SIGTERM when the driver ends, however it ends."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _die_with_driver_leaving_a_core():
    """As _die_with_driver, and a crash leaves a core file in the working folder for its backtrace."""
    _die_with_driver()
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def _process_tree(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except (OSError, IndexError):
            continue
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        pending.extend(children.get(current, []))
    return tree


def _thread_times(pid):
    """Each thread of a process tree, by (process id, thread id), with the time the scheduler counts it spent
    on a CPU, in nanoseconds (the first field of /proc/<pid>/task/<tid>/schedstat)."""
    times = {}
    for member in _process_tree(pid):
        try:
            tids = os.listdir(f"/proc/{member}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{member}/task/{tid}/schedstat") as f:
                    times[(member, int(tid))] = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                continue
    return times


def _process_seconds(pid):
    """The user and system time the kernel counts for a process, its ended threads included, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def _thread_name(member, tid):
    try:
        with open(f"/proc/{member}/task/{tid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


class _Runtime:
    """The CPU time a process tree spends from its making on, summed over its threads from the scheduler's own
    count, read every RUNTIME_POLL seconds: a thread that ends keeps its last reading, one that starts counts in
    full. The process totals of /proc/<pid>/stat are not used: under load they were seen rising by 40 to 90 ms
    over 5 s while no thread of the program ran at all."""

    def __init__(self, pid):
        self._pid = pid
        self._start = _thread_times(pid)
        self._last = dict(self._start)
        self._names = {}

    def sample(self):
        times = _thread_times(self._pid)
        for thread in times.keys() - self._names.keys():
            self._names[thread] = _thread_name(*thread)
        self._last.update(times)

    def seconds(self):
        self.sample()
        return sum(ns - self._start.get(thread, 0) for thread, ns in self._last.items()) / 1e9

    def _spent(self):
        return sorted(((ns - self._start.get(thread, 0), thread) for thread, ns in self._last.items()), reverse=True)

    def busiest(self, count=4):
        """The threads that spent the most, as "name ms" texts, busiest first."""
        return [f"{self._names.get(thread, '?')} {ns / 1e6:.0f} ms" for ns, thread in self._spent()[:count] if ns > 0]

    def busiest_thread(self):
        """The thread id of the thread that spent the most, if any spent anything."""
        spent = self._spent()
        return spent[0][1][1] if spent and spent[0][0] > 0 else None


def _thread_profile(tid, seconds, count=8):
    """The functions a thread spends its time in over the next seconds, busiest first, as perf reports them;
    None where perf is not installed or may not watch the thread."""
    perf = shutil.which("perf")
    if not perf:
        return None
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "perf.data")
        record = subprocess.run([perf, "record", "-q", "-e", "cpu-clock:u", "-F", "997", "-t", str(tid), "-o", data,
                                 "--", "sleep", str(seconds)], capture_output=True)
        if record.returncode != 0:
            return None
        report = subprocess.run([perf, "report", "-q", "-i", data, "--stdio", "--sort", "dso,sym", "-g", "none",
                                 "--percent-limit", "2"], capture_output=True, text=True)
    return [" ".join(line.split()) for line in report.stdout.splitlines() if line.strip()][:count]


def _measure_runtime(pid, window):
    """The CPU time a process tree spends over the next window seconds."""
    runtime = _Runtime(pid)
    deadline = time.monotonic() + window
    while (left := deadline - time.monotonic()) > 0:
        time.sleep(min(RUNTIME_POLL, left))
        runtime.sample()
    return runtime


def _cpu_share(pid, window):
    """The share of one core a process tree spends over the next window seconds."""
    return _measure_runtime(pid, window).seconds() / window


# A process that spins in one thread after another, each ending after 0.3 s.
SPINNER = """
import threading, time
def spin():
    end = time.monotonic() + 0.3
    while time.monotonic() < end:
        pass
while True:
    thread = threading.Thread(target=spin)
    thread.start()
    thread.join()
"""


class Journey:
    """One run of the program under a user's hands."""

    def __init__(self, name, options, session):
        self.name = name
        self.scheme = options.scheme
        self._options = options
        self._session = session
        self._x = session.x
        self._pid = session.pelmox.pid
        self._stderr_read = 0
        self._started = time.monotonic()
        self.home = session.home   # the program's private HOME
        self.failures = []
        self.steps = []

    # ---- finding controls ----

    def _application(self):
        pyatspi = _atspi()
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self._pid:
                    return app
            except Exception:
                continue
        return None

    def _walk(self, accessible, deadline):
        """Every showing accessible below, with its states, breadth first, read before the deadline."""
        pyatspi = _atspi()
        queue = [accessible]
        while queue:
            if time.monotonic() > deadline:
                raise JourneyError("the program answers on the accessibility bus too slowly to read what it "
                                   "shows (its main thread is busy)")
            current = queue.pop(0)
            try:
                count = current.childCount
            except Exception as error:
                _unanswered(error)
                continue
            for index in range(count):
                try:
                    child = current.getChildAtIndex(index)
                    if child is None:
                        continue
                    states = child.getState()
                    if not (states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)):
                        continue
                except Exception as error:
                    _unanswered(error)
                    continue
                yield child, states
                queue.append(child)

    def _control(self, accessible):
        pyatspi = _atspi()
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return Control(accessible.name, accessible.getRoleName(),
                       Rect(extents.x, extents.y, extents.width, extents.height), accessible)

    def controls(self, name=None, role=None, deadline=None):
        """The showing, enabled controls with this accessible name (a str, or a compiled pattern) and role.
        Disabled ones are left out: among them the sample content a loading skeleton is drawn from. The tree
        must be read by the deadline (TREE_READ_LIMIT from now unless given)."""
        app = self._application()
        if app is None:
            return []
        found = []
        pyatspi = _atspi()
        for accessible, states in self._walk(app, deadline or time.monotonic() + TREE_READ_LIMIT):
            try:
                if not states.contains(pyatspi.STATE_ENABLED):
                    continue
                if role is not None and accessible.getRoleName() != role:
                    continue
                text = accessible.name or ""
                if name is not None:
                    if isinstance(name, str) and text != name:
                        continue
                    if isinstance(name, re.Pattern) and not name.search(text):
                        continue
                control = self._control(accessible)
            except Exception as error:
                _unanswered(error)
                continue
            if control.rect.width > 0 and control.rect.height > 0:
                found.append(control)
        return found

    def find(self, name, role=None, timeout=FIND_TIMEOUT):
        """The showing control with this accessible name (and role); waits for it to appear."""
        deadline = time.monotonic() + timeout
        while True:
            self._require_running()
            found = self.controls(name, role, deadline + TREE_READ_LIMIT)
            if found:
                return found[0]
            if time.monotonic() > deadline:
                what = f"{name!r}" + (f" ({role})" if role else "")
                names = sorted({c.name for c in self.controls() if c.name})
                raise JourneyError(f"no showing control named {what}; named controls showing: {names}")
            time.sleep(0.5)

    def exists(self, name, role=None):
        return bool(self.controls(name, role))

    def expect_gone(self, name, role=None, timeout=FIND_TIMEOUT):
        """Waits until no control with this name shows."""
        deadline = time.monotonic() + timeout
        while self.exists(name, role):
            if time.monotonic() > deadline:
                raise JourneyError(f"{name!r} still shows after {timeout:.0f} s")
            time.sleep(0.5)

    # ---- input ----

    def _xdotool(self, *arguments):
        self._require_running()
        subprocess.run(["xdotool", *map(str, arguments)], check=True, env=self._session.x_env)

    def click(self, name, role=None):
        """Clicks the middle of the named control."""
        control = self.find(name, role)
        self.click_at(*self.centre(control))
        return control

    def click_at(self, x, y, button=1):
        self._xdotool("mousemove", "--sync", x, y, "click", button)

    def right_click(self, name, role=None):
        """Opens the named control's context menu."""
        control = self.find(name, role)
        self.click_at(*self.centre(control), button=3)
        return control

    def centre(self, control):
        """Where a click on the control lands: the middle of its part inside the main window."""
        return control.centre_within(self.main_window().rect)

    def _focus_top_window(self):
        """Gives the program's topmost window the keyboard: with no window manager nobody else does, and
        the pointer is kept off the windows between steps."""
        windows = self._x.top_levels(self._pid)
        if not windows:
            raise JourneyError("the program shows no window")
        self._xdotool("windowfocus", "--sync", windows[-1].window)

    def key(self, *keys):
        """Keys as xdotool names them, e.g. "Escape", "ctrl+shift+s"."""
        self._focus_top_window()
        self._xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self._focus_top_window()
        self._xdotool("type", "--delay", "30", text)

    def scroll(self, clicks, over=None):
        """Turns the wheel over the named control, else over the middle of the main window: positive clicks
        scroll down."""
        if over is None:
            rect = self.main_window().rect
            x, y = rect.x + rect.width // 2, rect.y + rect.height // 2
        else:
            x, y = self.centre(self.find(over))
        button = 5 if clicks > 0 else 4
        self._xdotool("mousemove", "--sync", x, y, "click", "--repeat", abs(clicks), "--delay", "40", button)

    def hover_away(self):
        """Moves the pointer off every window, so no hover state shows in the pictures."""
        screen = self._x.screen[0]
        self._xdotool("mousemove", "--sync", screen.right - 1, screen.bottom - 1)

    def main_window(self):
        windows = self._x.top_levels(self._pid)
        if not windows:
            raise JourneyError("the program shows no window")
        return max(windows, key=lambda w: w.rect.width * w.rect.height)

    def wait_for_windows(self, count, timeout=FIND_TIMEOUT):
        """Waits until the program shows this many top-level windows (a dialog is one more)."""
        deadline = time.monotonic() + timeout
        while len(self._x.top_levels(self._pid)) != count:
            self._require_running()
            if time.monotonic() > deadline:
                shown = len(self._x.top_levels(self._pid))
                raise JourneyError(f"the program shows {shown} windows, not {count}, after {timeout:.0f} s")
            time.sleep(0.2)

    def choose_in_file_dialog(self, path, label=None):
        """In the file dialog the last action opened (a window of its own), enters path and accepts it; with a
        label, the open dialog is a step of its own first. The dialog completes what is typed in a popup list
        of its own (one more window) that would take the Return: a folder is entered with a trailing slash,
        which lists its contents instead (none in the journeys' fresh folders); a file's name the list offers
        stays listed, and Escape, which the open list takes for itself, closes it before Return."""
        self.wait_for_windows(2)
        if label:
            self.step(label)
        self.key("ctrl+a")
        self.type_text(os.path.join(path, "") if os.path.isdir(path) else path)
        try:
            self.wait_for_windows(2, timeout=3)
        except JourneyError:
            self.key("Escape")
            self.wait_for_windows(2)
        self.key("Return")
        self.wait_for_windows(1)

    def generated(self, relative):
        """A file or folder the build generated (the sample loft package, the sky): beside the program's
        folder."""
        return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(self._options.pelmox))), "resources",
                            relative)

    def resize(self, width, height):
        """Resizes the main window as a window manager does: to the size asked for, but no smaller than the
        minimum the program declares (there is no window manager: the program gets the new size directly).
        Returns the size given."""
        window = self.main_window()
        minimum = self._x.minimum_size(window.window)
        if minimum:
            width, height = max(width, minimum[0]), max(height, minimum[1])
        self._xdotool("windowmove", window.window, 0, 0)
        self._xdotool("windowsize", window.window, width, height)
        return (width, height)

    # ---- what the program shows ----

    def _shown_rect(self):
        """The part of the screen the program's windows take."""
        windows = self._x.top_levels(self._pid)
        if not windows:
            return None
        rect = windows[0].rect
        for window in windows[1:]:
            rect = rect.united(window.rect)
        return rect.intersected(self._x.screen[0])

    def _grab(self):
        rect = self._shown_rect()
        if rect is None or rect.width == 0 or rect.height == 0:
            return None
        return self._x.grab(rect)

    def _settle(self, timeout=SETTLE_TIMEOUT):
        """Waits until the picture stays the same for SETTLE_QUIET seconds; returns it, or None if it never
        does (with what kept changing)."""
        start = time.monotonic()
        last = self._grab()
        stable_since = time.monotonic()
        changing = None
        while time.monotonic() - start < timeout:
            time.sleep(POLL_INTERVAL)
            self._require_running()
            picture = self._grab()
            if picture is not None and last is not None:
                changing = _same_picture(last, picture)
                if changing is None:
                    if time.monotonic() - stable_since >= SETTLE_QUIET:
                        return picture, None
                    continue
            last = picture
            stable_since = time.monotonic()
        return last, changing

    def settle(self):
        """Waits for the program to stop changing what it shows; returns the picture."""
        return self._settle()[0]

    def check_repaint_oracle(self):
        """The repaint oracle sees pixels the program did not draw, and an Expose has the program draw its own
        again: a rectangle painted into its window behind its back must differ from the window after the
        Expose, and the window after the Expose must equal the window before the rectangle."""
        before = self.settle()
        window = self.main_window()
        self._x.scribble(window.window, Rect(window.rect.width // 4, window.rect.height // 4, 40, 40))
        scribbled = self._grab()
        if _same_picture(before, scribbled) is None:
            raise JourneyError("a rectangle painted into the window does not show in a grab")
        self._x.expose_everything()
        after = self.settle()
        if _same_picture(scribbled, after) is None:
            self.fail("scribble", "repaint", "an Expose left the painted rectangle in place: the oracle is blind")
        if _same_picture(before, after) is not None:
            self.fail("scribble", "repaint", "the window after an Expose differs from the window before it")

    def check_idle_oracle(self):
        """The idle oracle counts the time of threads that end within its window: a process that spins in one
        short-lived thread after another must read as busy as the kernel's total for the process says it was
        (a busy machine gives it less than a core; a measure that missed ended threads would read about a tenth
        of the total)."""
        spinner = subprocess.Popen([sys.executable, "-c", SPINNER])
        try:
            before = _process_seconds(spinner.pid)
            share = _cpu_share(spinner.pid, IDLE_WINDOW)
            total = (_process_seconds(spinner.pid) - before) / IDLE_WINDOW
        finally:
            spinner.kill()
            spinner.wait()
        if share < 0.7 * total or total < 0.05:
            self.fail("spinner", "idle", f"a process spinning in short-lived threads read as {share * 100:.0f} % of "
                                         f"a core where the kernel counts {total * 100:.0f} %: the oracle misses "
                                         f"threads that end")

    def _picture_path(self, label, suffix=""):
        return os.path.join(self._options.artefacts, f"{label}-{self.scheme}{suffix}.png")

    def _save(self, picture, label, suffix=""):
        path = self._picture_path(label, suffix)
        picture.save(path)
        return path

    def picture(self, label):
        """The picture kept of a step."""
        return Image.open(self._picture_path(label))

    def _check_repaint(self, label, shown, how, redraw):
        redraw()
        # A busy machine may leave the program's new pixels late: the picture is judged again until the patience
        # runs out. Pixels the program never draws again stay wrong however long it is given.
        deadline = time.monotonic() + REPAINT_PATIENCE
        while True:
            again, changing = self._settle()
            if again is None:
                self.fail(label, "repaint", f"nothing shown after {how}")
                return
            difference = _same_picture(shown, again)
            if difference is None:
                return
            if time.monotonic() > deadline:
                break
        count, box = difference
        after = self._save(again, label, f".after-{how.split()[0]}")
        self.fail(label, "repaint", f"{count} pixels differ after {how} within {box} of the window "
                                     f"(before: {label}-{self.scheme}.png, after: {os.path.basename(after)})")

    def _full_repaint(self):
        window = self.main_window()
        width, height = window.rect.width, window.rect.height
        self._xdotool("windowsize", "--sync", window.window, width + 1, height)
        time.sleep(0.3)
        self._xdotool("windowsize", "--sync", window.window, width, height)

    def _check_warnings(self, label):
        with open(self._session.stderr_path, errors="replace") as f:
            f.seek(self._stderr_read)
            text = f.read()
            self._stderr_read = f.tell()
        warnings = [line for line in text.splitlines() if QT_WARNING.match(line)]
        if warnings:
            self.fail(label, "warnings", f"{len(warnings)} Qt warning line(s) on stderr, first: {warnings[0]!r}")

    def _cpu_share(self):
        """The share of one core the program spends over IDLE_WINDOW seconds from now."""
        return _cpu_share(self._pid, IDLE_WINDOW)

    def _check_idle(self, label):
        deadline = time.monotonic() + IDLE_PATIENCE
        best = None
        while True:
            self._require_running()
            runtime = _measure_runtime(self._pid, IDLE_WINDOW)
            share = runtime.seconds() / IDLE_WINDOW
            if best is None or share < best[0]:
                best = (share, runtime)
            if share < IDLE_LIMIT or time.monotonic() > deadline:
                break
        share, runtime = best
        if share >= IDLE_LIMIT:
            self.fail(label, "idle", f"{share * 100:.1f} % of a core over {IDLE_WINDOW:.0f} s while nothing "
                                     f"changes on screen (the quietest {IDLE_WINDOW:.0f} s within "
                                     f"{IDLE_PATIENCE:.0f} s after settling; busiest threads: "
                                     f"{', '.join(runtime.busiest())})")
            # Where the busiest thread goes on spending, for the one who reads the failure.
            tid = runtime.busiest_thread()
            profile = _thread_profile(tid, IDLE_WINDOW) if tid else None
            if profile:
                print(f"[{self.name} {self.scheme}] where thread {tid} spent its time over the next "
                      f"{IDLE_WINDOW:.0f} s:", *profile, sep="\n    ", flush=True)

    def step(self, label):
        """Settles, keeps the picture and applies the three oracles."""
        self._begin_step(label)
        self.hover_away()
        shown, changing = self._settle()
        if shown is None:
            raise JourneyError(f"step {label}: the program shows no window")
        if changing is not None:
            self.fail(label, "settle", f"the picture never stopped changing ({changing[0]} pixels in "
                                        f"{changing[1]}) within {SETTLE_TIMEOUT:.0f} s")
        self._check_idle(label)
        # Unchanged over the idle measurement, the picture is settled still; otherwise it settles again.
        again = self._grab()
        if again is None or _same_picture(shown, again) is not None:
            shown, _ = self._settle()
        self._save(shown, label)
        self.steps.append(label)
        self._check_repaint(label, shown, "Expose of the whole window", self._x.expose_everything)
        self._check_repaint(label, shown, "resize and back (a full repaint)", self._full_repaint)
        self._check_warnings(label)

    def playing_step(self, label):
        """A step on a screen that plays a video by design (the sign-in screen's looping clip behind everything):
        its picture never settles, so neither the idle nor the repaint oracle can judge it. It must show the video
        moving, and print no Qt warning; what playing costs is printed."""
        self._begin_step(label)
        self.hover_away()
        first = self._grab()
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while True:
            time.sleep(POLL_INTERVAL)
            self._require_running()
            shown = self._grab()
            if _same_picture(first, shown) is not None:
                break
            if time.monotonic() > deadline:
                self.fail(label, "playing", f"the picture did not change within {SETTLE_TIMEOUT:.0f} s: no video plays")
                break
        share = self._cpu_share()
        print(f"[{self.name} {self.scheme}] playing at {label}: {share * 100:.0f} % of a core", flush=True)
        self._save(shown, label)
        self.steps.append(label)
        self._check_warnings(label)

    def _begin_step(self, label):
        print(f"[{self.name} {self.scheme}] step {label}", flush=True)
        if time.monotonic() - self._started > JOURNEY_BUDGET:
            raise JourneyError(f"the journey took over {JOURNEY_BUDGET:.0f} s before step {label}: the program is "
                               f"too slow to settle")

    def fail(self, label, oracle, detail):
        """Records a failed check of a step; the journey goes on."""
        failure = Failure(label, oracle, detail)
        print(f"[{self.name} {self.scheme}] FAIL step {label}: {oracle} oracle: {detail}", flush=True)
        self.failures.append(failure)

    def _require_running(self):
        status = self._session.pelmox.poll()
        if status is not None:
            raise JourneyError(f"the program ended with status {status}")

    # ---- second launches ----

    def launch_again(self, *arguments):
        """Starts the program once more with these arguments, as a desktop hands it a link; returns its
        exit status."""
        second = self._session.start_pelmox(list(arguments))
        try:
            return second.wait(timeout=30)
        except subprocess.TimeoutExpired:
            second.kill()
            raise JourneyError("the second launch did not hand its link over and exit within 30 s")


class Session:
    """Xvfb, the program (started with arguments) and (online) the journey service, with a private home."""

    def __init__(self, options, screen, online, home, arguments):
        self._options = options
        self.home = home
        self.stderr_path = os.path.join(home, "pelmox.stderr")
        self.stdout_path = os.path.join(home, "pelmox.stdout")
        self._processes = []
        self._xvfb = self._start_xvfb(screen)
        self.x = XServer(self.display)
        self.x_env = dict(os.environ, DISPLAY=self.display)
        self.base_url = self._start_service() if online else None
        self._unlock_keyring()
        self._write_settings()
        self.pelmox = self.start_pelmox(list(arguments))

    def _start_xvfb(self, screen):
        read, write = os.pipe()
        width, height = screen
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL,
                                preexec_fn=_die_with_driver)
        os.close(write)
        self._processes.append(xvfb)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise JourneyError("Xvfb did not start")
        self.display = f":{number}"
        return xvfb

    def _start_service(self):
        self.service_log = os.path.join(self.home, "service.log")
        with open(self.service_log, "w") as log:
            service = subprocess.Popen([self._options.service], stdout=subprocess.PIPE, stderr=log, text=True,
                                       preexec_fn=_die_with_driver)
        self._processes.append(service)
        origin = service.stdout.readline().strip()
        if not origin.startswith("http://"):
            raise JourneyError("the journey service did not start")
        return origin

    def _unlock_keyring(self):
        """The secret service a desktop session has, unlocked as at login (with an empty password every write
        would wait for a prompt)."""
        subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"pelmox-journey",
                       stdout=subprocess.DEVNULL, check=True)

    def _write_settings(self):
        folder = os.path.join(self.home, ".config", "Pelmox", "Pelmox")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "settings.json"), "w") as f:
            json.dump({"appearance/colorScheme": self._options.scheme}, f)

    def environment(self):
        env = {key: value for key, value in os.environ.items()
               # What a user's desktop session does not set: the test runner's platform and web engine flags.
               if key not in ("QT_QPA_PLATFORM", "QTWEBENGINE_DISABLE_SANDBOX", "PELMOX_PREVIEW", "PELMOX_BASE_URL")}
        env.update(DISPLAY=self.display, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"), XDG_RUNTIME_DIR=self.home,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_MESSAGE_PATTERN=QT_MESSAGE_PATTERN)
        if self.base_url:
            env["PELMOX_BASE_URL"] = self.base_url
        else:
            env["PELMOX_PREVIEW"] = "1"
        return env

    def start_pelmox(self, arguments):
        with open(self.stderr_path, "ab") as stderr, open(self.stdout_path, "ab") as stdout:
            process = subprocess.Popen([self._options.pelmox, *arguments], env=self.environment(), cwd=self.home,
                                       stdout=stdout, stderr=stderr, preexec_fn=_die_with_driver_leaving_a_core)
        self._processes.append(process)
        return process

    def print_crash(self):
        """The backtrace of the crash of a program this session started, when one left a core file."""
        cores = [os.path.join(self.home, f) for f in os.listdir(self.home) if re.fullmatch(r"core(\.\d+)?", f)]
        if not cores or not shutil.which("gdb"):
            return
        # The crashing thread in full, then what every thread was doing: a corrupted heap crashes the thread
        # that next allocates, seldom the one that corrupted it.
        trace = subprocess.run(["gdb", "-batch", "-nx", "-ex", "bt 40", "-ex", "thread apply all bt 12",
                                self._options.image or self._options.pelmox, cores[0]],
                               capture_output=True, text=True, timeout=300).stdout
        print("  the crash's backtrace, then every thread's:")
        for line in trace.splitlines():
            if line.startswith(("#", "Thread ")):
                print(f"    {line}")

    def close(self):
        self.x.close()
        for process in reversed(self._processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def _print_tail(what, path, lines=15):
    with open(path, errors="replace") as f:
        tail = f.read().splitlines()[-lines:]
    if tail:
        print(f"  {what} (last lines):")
        for line in tail:
            print(f"    {line}")


def _options():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pelmox", required=True, help="the program")
    parser.add_argument("--image", help="the executable the program runs as, when it execs one (for a crash's "
                        "backtrace); the program itself otherwise")
    parser.add_argument("--service", help="the journey service program (online journeys)")
    parser.add_argument("--artefacts", required=True, help="folder for the step pictures")
    parser.add_argument("--scheme", choices=SCHEMES, default="light")
    return parser.parse_args()


def _as_ordinary_user(options):
    """As root with PELMOX_JOURNEY_USER set, runs this journey again as that user (its pictures folder handed
    over to it)."""
    user = os.environ.pop("PELMOX_JOURNEY_USER", "")
    if not user or os.geteuid() != 0:
        return
    entry = pwd.getpwnam(user)
    os.makedirs(options.artefacts, exist_ok=True)
    for folder, _, files in os.walk(options.artefacts):
        for path in [folder, *(os.path.join(folder, f) for f in files)]:
            os.chown(path, entry.pw_uid, entry.pw_gid)
    os.execvp("setpriv", ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--clear-groups",
                          "--", sys.executable, *sys.argv])


def _in_private_session():
    """Runs this journey again inside its own D-Bus session, with a private home (mode 700) for everything
    the session and the program keep."""
    if os.environ.get("PELMOX_JOURNEY_HOME"):
        return
    home = tempfile.mkdtemp(prefix="pelmox-journey-")
    os.chmod(home, 0o700)
    env = dict(os.environ, PELMOX_JOURNEY_HOME=home, HOME=home, XDG_RUNTIME_DIR=home,
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    status = subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv], env=env).returncode
    shutil.rmtree(home, ignore_errors=True)
    sys.exit(status)


def run(body, screen=(1920, 1080), online=False, arguments=()):
    """Runs one journey: body(journey) takes its steps. The program is started with arguments (a link, as a
    desktop opens it)."""
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    options = _options()
    _as_ordinary_user(options)
    _in_private_session()
    os.makedirs(options.artefacts, exist_ok=True)
    if online and not options.service:
        sys.exit(f"{name}: an online journey needs --service")
    session = None
    ended = None
    journey = None
    try:
        session = Session(options, screen, online, os.environ["PELMOX_JOURNEY_HOME"], arguments)
        journey = Journey(name, options, session)
        journey.find(re.compile("."), timeout=60)   # the window is up and its accessibility tree published
        body(journey)
    except JourneyError as error:
        ended = str(error)
    except Exception:
        ended = traceback.format_exc()
    finally:
        if session is not None:
            session.close()
    failures = journey.failures if journey else []
    where = f"at step {journey.steps[-1]!r} or after it" if journey and journey.steps else "before the first step"
    print()
    print(f"journey {name} ({options.scheme}): {len(journey.steps) if journey else 0} steps, "
          f"pictures in {options.artefacts}")
    for failure in failures:
        print(f"  FAIL step {failure.step!r}: {failure.oracle} oracle: {failure.detail}")
    if ended:
        print(f"  ENDED {where}: {ended}")
    if session is not None and (failures or ended):
        session.print_crash()
        _print_tail("program's stderr", session.stderr_path)
        _print_tail("program's stdout", session.stdout_path)
        if session.base_url:
            _print_tail("requests the service received", session.service_log)
    sys.exit(1 if failures or ended else 0)
