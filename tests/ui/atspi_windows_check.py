#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the program's windows as a screen reader does.

Starts a private X server, a session bus and the AT-SPI bus launcher, runs
kelvane3 there with Qt's accessibility switched on, and walks what AT-SPI
shows of it: each window of WINDOWS is opened as its row says, its controls
are looked up by role and name, its tables by their rows, columns, cells and
headers, and the window is closed again. Then a fitted tank is added to the
list, the program is started again on the same tank book, and its list is
read: the presets and the added tank, in that order.

Usage: atspi_windows_check.py KELVANE3
Exit status 0 when every check passes, 1 when one fails, 77 (a skipped test)
when Xvfb, dbus-daemon, xdotool, the AT-SPI bus launcher or pyatspi is
missing.
"""

import importlib.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
# How long the program, a window or a state may take to show up; ample for a
# build under the sanitizers.
APPEAR_SECONDS = 60
# How many times the program is started before its main window counts as
# missing, and how long each start may take to show it.
STARTS = 3
START_SECONDS = 30
SETTLE_SECONDS = 15


class Failure(Exception):
    pass


# --- the expectations ------------------------------------------------------

MAIN_CAPTION = "Kelvane volume contents based on depth,   Version 2.0"
PRESETS = [
    "42.5x26.5x65 (275 gal Vertical)",
    "44x23x72 (275 gal Vertical)",
    "44x27x60 (275 gal Vertical)",
    "27x44x60 (275 gal Flat)",
    "44x27x72 (330 gal Vertical)",
    "27x44x72 (330 gal Flat)",
    "48x48x65 (500 gal Round)",
    "48x48x72 (550 gal Round)",
    "48x48x130 (1000 gal Round)",
]


def upright_oval_gallons(depth, height, width, length, steps=200000):
    """Gallons below `depth` in an oval tank standing on end: its section is
    a rectangle with half circles of the width's diameter on top and below.
    Summed by the midpoint rule over thin horizontal slices."""
    r = width / 2.0
    h = depth / steps
    area = 0.0
    for i in range(steps):
        y = (i + 0.5) * h
        if y < r:
            off = r - y
        elif y > height - r:
            off = y - (height - r)
        else:
            off = 0.0
        area += 2.0 * (max(r * r - off * off, 0.0)) ** 0.5 * h
    return area * length / 231.0


def gallon_cell(gallons):
    """A gallon cell as the chart writes it: whole gallons, halves to even,
    four wide and a blank."""
    return "%4d " % round(gallons)


def first_preset_cells():
    """Depths and gallons of the first preset's first rows and last row, by
    (row, column) of the grid: rows 0 and 1 are the headings, depth d is in
    row d + 1, the actual gallons in column 1 and the nominal in column 2."""
    height, width, length, nominal = 42.5, 26.5, 65.0, 275
    full = upright_oval_gallons(42, height, width, length)
    cells = {(0, 0): "Depth", (0, 1): '"Actual"', (0, 2): '"Nominal"',
             (1, 0): "in inches", (1, 1): "Gallons", (1, 2): "Gallons"}
    for depth in (1, 2, 3, 42):
        actual = upright_oval_gallons(depth, height, width, length)
        cells[(depth + 1, 0)] = '%d"' % depth
        cells[(depth + 1, 1)] = gallon_cell(actual)
        cells[(depth + 1, 2)] = gallon_cell(actual * nominal / full)
    return cells


# The first preset's volumes at these depths, from the slices above: a file
# of points the first preset fits as it stands.
FIT_DEPTHS = (5, 10, 15, 20, 25, 30, 35, 40)
FIT_POINTS = None  # the file, in the check's own folder


def write_fit_points(folder):
    global FIT_POINTS
    FIT_POINTS = os.path.join(folder, "points.csv")
    with open(FIT_POINTS, "w") as out:
        out.write("depth,volume\n")
        for depth in FIT_DEPTHS:
            out.write("%d,%.4f\n" % (depth, upright_oval_gallons(depth, 42.5, 26.5, 65.0)))


class Control:
    """A control a window must hold: its AT-SPI role and name, and where
    given its description and the label it is labelled by."""

    def __init__(self, role, name, description=None, labelled_by=None):
        self.role, self.name = role, name
        self.description, self.labelled_by = description, labelled_by

    def __str__(self):
        return "%s %r" % (self.role, self.name)


class Table:
    """A table a window must hold: its name, counts, cells by (row, column),
    the first header of columns and rows, and column descriptions."""

    def __init__(self, name, rows, columns, cells, column_headers, row_headers,
                 column_descriptions):
        self.name, self.rows, self.columns, self.cells = name, rows, columns, cells
        self.column_headers, self.row_headers = column_headers, row_headers
        self.column_descriptions = column_descriptions


class Window:
    """A window to read: how to open it from the main window (None: it is the
    main window), its role and name, what it holds, and how to close it."""

    def __init__(self, title, open_with, role, name, controls, tables=(), close_with=None,
                 extra=None):
        self.title, self.open_with, self.role, self.name = title, open_with, role, name
        self.controls, self.tables, self.close_with = controls, tables, close_with
        self.extra = extra


def menu_command(letter):
    """Opens a window through the tank list's pop-up menu: a right click on
    the list's first item, then the entry's mnemonic."""

    def open_with(session, main):
        item = session.find(main, "radio button", PRESETS[0])
        session.click(item, "b3c")
        time.sleep(0.5)
        session.key(ord(letter))

    return open_with


def press(name):
    """Closes a window by the press action of its push button `name`."""

    def close_with(session, window):
        session.do_action(session.find(window, "push button", name), "Press")

    return close_with


def fit_command(session, main):
    """Fit to a chart: the menu entry, then the file of points typed into
    the open dialog's file name field and opened."""
    menu_command("f")(session, main)
    chooser = wait_for(lambda: session.window("dialog", "Fit the tank to a chart"), "the open dialog",
                       SETTLE_SECONDS)
    fields = [node for node in session.walk(chooser)
              if node.getRoleName() == "text" and session.has_state(node, "EDITABLE")]
    if not fields:
        raise Failure("the open dialog has no field to type a file name into")
    fields[-1].queryEditableText().setTextContents(FIT_POINTS)
    session.do_action(session.find(chooser, "push button", "Open"), "Press")


def fitted_tank(session, window):
    """Points from the first preset's own slices fit it as it stands; the
    residuals' children are their headings and then their cells, nothing for
    row numbers, and their current cell is focused when they take the focus."""
    text = session.find(window, "text", "Fitted tank").queryText()
    fitted = text.getText(0, text.characterCount)
    if fitted != PRESETS[0]:
        raise Failure("the fitted tank reads %r, not %r" % (fitted, PRESETS[0]))
    table = session.find(window, "table", "Residuals")
    roles = [table.getChildAtIndex(i).getRoleName() for i in range(table.childCount)]
    expected = ["table column header"] * 5 + ["table cell"] * (5 * len(FIT_DEPTHS))
    if roles != expected:
        raise Failure("the residuals' children are %d: %s, not %d headings and %d cells" % (
            len(roles), ", ".join(sorted(set(roles))), 5, 5 * len(FIT_DEPTHS)))
    session.focus_window("Fit to a chart", "dialog")
    session.grab_focus(table)
    grid = table.queryTable()
    # Nothing is selected until a row is chosen: Ctrl+C copies every row.
    session.wait_cell_focused(grid, 0, 0, "the first cell when the residuals take the focus",
                              selected=False)


def grid_keys(session, main):
    """The chart's current cell: focused when the grid takes the focus, moved
    by the keys and by a click, each move told to the screen reader."""
    table = session.find(main, "table")
    session.focus_window(MAIN_CAPTION)
    session.grab_focus(table)
    grid = table.queryTable()
    session.wait_cell_focused(grid, 2, 1, "the first body cell when the grid takes the focus")
    session.key(0xFF54)  # Down
    session.wait_cell_focused(grid, 3, 1, "Down")
    session.key(0xFF57)  # End
    session.wait_cell_focused(grid, 3, 2, "End")
    if session.has_state(grid.getAccessibleAt(2, 1), "SELECTED"):
        raise Failure("the cell left behind is still selected")
    session.click(grid.getAccessibleAt(6, 1), "b1c")
    session.wait_cell_focused(grid, 6, 1, "a click")


def type_into(session, window, name, text):
    """Replaces the text of the field `name` as a screen reader's user would
    type it, through the field's editable text."""
    field = session.find(window, "text", name)
    field.queryEditableText().setTextContents(text)


def answer(session, window, caption):
    """The label answering `caption`: it reads the answer as its name and
    names the caption as its description."""
    for node in session.walk(window):
        if node.getRoleName() == "label" and node.description == caption:
            return node
    raise Failure("no answer described %r" % caption)


def wait_answer(session, window, caption, expected):
    """The answer to `caption` comes to read `expected`."""
    try:
        wait_for(lambda: answer(session, window, caption).name == expected,
                 "%r to read %r" % (caption, expected), SETTLE_SECONDS, session.pump)
    except Failure:
        raise Failure("%r reads %r, not %r" % (caption, answer(session, window, caption).name,
                                               expected))


def gauge_answers(session, window):
    """A reading typed gives the volume below it, read by its label's name."""
    type_into(session, window, "Stick reading", "17 3/16")
    actual = upright_oval_gallons(17.1875, 42.5, 26.5, 65.0)
    wait_answer(session, window, "Actual volume", "%.2f gal" % actual)
    for caption in ("Nominal volume", "Percent full", "Room to fill", "You can order"):
        if not answer(session, window, caption).name:
            raise Failure("%r has no answer" % caption)


def delivery_answers(session, window):
    """Two readings and a ticket give the chart's delivered volume and a
    verdict in words."""
    type_into(session, window, "Stick before", "10")
    type_into(session, window, "Stick after", "30")
    delivered = (upright_oval_gallons(30, 42.5, 26.5, 65.0) -
                 upright_oval_gallons(10, 42.5, 26.5, 65.0))
    type_into(session, window, "Ticket", "%.2f" % delivered)
    wait_answer(session, window, "Delivered by the chart", "%.2f gal" % delivered)
    wait_answer(session, window, "Verdict", "The chart agrees with the ticket")


WINDOWS = [
    Window(
        "main window", None, "frame", MAIN_CAPTION,
        controls=[
            Control("check box", "Show actual gallons for given dimensions"),
            Control("check box", "Show gallons  scaled to nominal total  capacity"),
            Control("panel", "Tank Size (HxWxL)"),
            Control("label", "Click to draw chart, right click for more options"),
            Control("label", "275 gal Vertical (H:42.5 W:26.5 L:65.0)"),
            Control("image", "Tank picture", description="The shape of the selected tank"),
            Control("link", "Kelvane 3 \u2014 tank charts by the Kelvane project, kelvane.example",
                    description="https://kelvane.example/"),
        ] + [Control("radio button", preset) for preset in PRESETS],
        tables=[
            Table("275 gal Vertical (H:42.5 W:26.5 L:65.0)", rows=44, columns=3,
                  cells=first_preset_cells(),
                  column_headers={0: "Depth", 1: '"Actual"', 2: '"Nominal"'},
                  row_headers={2: '1"', 43: '42"'},
                  column_descriptions={1: '"Actual" Gallons', 2: '"Nominal" Gallons'}),
        ],
        extra=grid_keys),
    Window(
        "tank dialog", menu_command("e"), "dialog", "Define a tank",
        controls=[
            Control("label", "Select a shape, then fill values and click OK"),
            Control("text", "Height"),
            Control("text", "Width"),
            Control("text", "Length"),
            Control("text", "Nominal Capacity"),
            Control("panel", "Shape"),
            Control("radio button", "Oval Vertical"),
            Control("radio button", "Oval Flat"),
            Control("radio button", "Round"),
            Control("image", "Oval Vertical drawing", description="The shape Oval Vertical"),
            Control("image", "Round drawing", description="The shape Round"),
            # Qt names a combo box on Linux by its current text; its label
            # comes through the labelled-by relation. Greyed for the oval
            # tank the dialog opens on, it shows no ends, so it has no name
            # of its own: any name is taken.
            Control("combo box", None, labelled_by="Ends"),
            Control("text", "Head length (in)"),
            Control("text", "Pitch (in/ft)"),
            Control("text", "Stick (in)"),
            Control("push button", "OK"),
            Control("push button", "Cancel"),
        ],
        close_with=press("Cancel")),
    Window(
        "preview", menu_command("p"), "dialog", "Preview",
        controls=[
            Control("push button", "First page"),
            Control("push button", "Previous page"),
            Control("push button", "Next page"),
            Control("push button", "Last page"),
            Control("push button", "Page Width"),
            Control("push button", "Full Page"),
            Control("push button", 'Show 1" Grid'),
            Control("push button", "Print"),
            Control("push button", "Save"),
            Control("push button", "Load"),
            Control("push button", "Close"),
            Control("label", "Left or right click image to zoom "),
        ],
        close_with=press("Close")),
    Window(
        "gauge", menu_command("g"), "dialog", "Gauge",
        controls=[
            Control("label", "42.5x26.5x65 (275 gal Vertical)", description="Tank"),
            Control("text", "Stick reading"),
            Control("text", "Volume"),
            Control("check box", "The volume is nominal"),
            Control("push button", "Close"),
        ],
        extra=gauge_answers,
        close_with=press("Close")),
    Window(
        "delivery check", menu_command("l"), "dialog", "Delivery check",
        controls=[
            Control("text", "Stick before"),
            Control("text", "Stick after"),
            Control("text", "Ticket"),
            Control("push button", "Close"),
        ],
        extra=delivery_answers,
        close_with=press("Close")),
    Window(
        "chart options", menu_command("o"), "dialog", "Chart options",
        controls=[
            Control("radio button", "Inches and gallons"),
            Control("radio button", "Centimetres and litres"),
            Control("check box", "Percent full column"),
            Control("check box", "Room to fill columns"),
            Control("push button", "OK"),
            Control("push button", "Cancel"),
        ],
        close_with=press("Cancel")),
    Window(
        "fit to a chart", fit_command, "dialog", "Fit to a chart",
        controls=[
            Control("check box", "Height"),
            Control("check box", "Width"),
            Control("check box", "Length"),
            Control("check box", "Pitch"),
            Control("text", "Fitted tank"),
            Control("push button", "Add to the list"),
            Control("push button", "Cancel"),
        ],
        tables=[
            Table("Residuals", rows=len(FIT_DEPTHS), columns=5,
                  cells={(0, 0): "2", (0, 1): "5.00", (7, 0): "9", (7, 1): "40.00"},
                  column_headers={0: "Line", 1: "Reading (in)", 2: "Given (gal)",
                                  3: "Fitted (gal)", 4: "Difference (gal)"},
                  row_headers={}, column_descriptions={}),
        ],
        extra=fitted_tank,
        close_with=press("Cancel")),
]


# --- the processes ----------------------------------------------------------

class Processes:
    """The processes the check starts, each in a session of its own, so that
    stopping one by its id stops what it started as well."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.started.append(process)
        return process

    def stop(self, process):
        for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                pass
            try:
                process.wait(grace)
                break
            except subprocess.TimeoutExpired:
                continue
        if process in self.started:
            self.started.remove(process)

    def stop_all(self):
        for process in reversed(list(self.started)):
            self.stop(process)


def read_line(process, fd):
    """The first line the process writes to fd, waiting APPEAR_SECONDS."""
    deadline = time.monotonic() + APPEAR_SECONDS
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or process.poll() is not None:
            return None
        ready, _, _ = select.select([fd], [], [], min(left, 0.5))
        if ready:
            chunk = os.read(fd, 256)
            if not chunk:
                return None
            data += chunk
    return data.decode().strip()


def start_x(processes):
    """Xvfb on the first display from :200 that is free; returns ':N'."""
    for number in range(200, 400):
        if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
            continue
        read_end, write_end = os.pipe()
        server = processes.start(
            ["Xvfb", ":%d" % number, "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
             "-displayfd", str(write_end)],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        ready = read_line(server, read_end)
        os.close(read_end)
        if ready and display_answers(":%d" % number, server):
            return ":%d" % number
        # Taken by someone else in the meantime: the next one.
        processes.started.remove(server)
        if server.poll() is None:
            os.killpg(server.pid, signal.SIGKILL)
            server.wait()
    raise Failure("no free X display between :200 and :399")


def display_answers(display, server):
    """Whether a client can open the display while its server runs."""
    deadline = time.monotonic() + SETTLE_SECONDS
    while server.poll() is None and time.monotonic() < deadline:
        probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return True
        time.sleep(0.2)
    return False


def start_session_bus(processes, env):
    read_end, write_end = os.pipe()
    bus = processes.start(
        ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end],
        pass_fds=[write_end], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    address = read_line(bus, read_end)
    os.close(read_end)
    if not address:
        raise Failure("the session bus did not start")
    return address


def wait_for(condition, what, seconds=APPEAR_SECONDS, pump=None):
    """condition()'s first true value within the time; pump() runs between
    tries (to take in events)."""
    deadline = time.monotonic() + seconds
    while True:
        if pump is not None:
            pump()
        try:
            result = condition()
        except Exception:  # an object that went away while it was read
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.2)


def bus_has_owner(address, name):
    from gi.repository import Gio, GLib
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    try:
        reply = connection.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"),
            Gio.DBusCallFlags.NONE, 2000, None)
        return reply.unpack()[0]
    finally:
        connection.close_sync(None)


# --- the walk -----------------------------------------------------------------

class Session:
    """What the screen reader side does: find, read, act."""

    def __init__(self, pyatspi, program):
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.program = program
        self.context = GLib.MainContext.default()
        # What a screen reader hears last: the object each focus event names.
        self.last_focus = None
        pyatspi.Registry.registerEventListener(self.on_focus, "focus:")

    def on_focus(self, event):
        try:
            self.last_focus = (event.source.getRoleName(), event.source.getIndexInParent())
        except Exception:  # gone already
            self.last_focus = None

    def pump(self):
        while self.context.iteration(False):
            pass

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.program.pid:
                return app
        return None

    def window(self, role, name):
        app = self.application()
        if app is None:
            return None
        # A window once shown stays in the tree while hidden.
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if (window.getRoleName() == role and window.name == name and
                    self.has_state(window, "SHOWING")):
                return window
        return None

    def focus_window(self, name, role="frame"):
        """Gives the program's window the keyboard, as a window manager would
        on a click: this X server has none."""
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.program.pid),
                        "--name", name, "windowfocus", "--sync"],
                       check=True, timeout=SETTLE_SECONDS, stdout=subprocess.DEVNULL)
        wait_for(lambda: self.has_state(self.window(role, name), "ACTIVE"),
                 "the window %r to be active" % name, SETTLE_SECONDS)

    def walk(self, node):
        """Every object below node, node first."""
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from self.walk(child)

    def find(self, root, role, name=None):
        for node in self.walk(root):
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
        raise Failure("no %s %r" % (role, name))

    def has_state(self, node, state):
        return node.getState().contains(getattr(self.pyatspi, "STATE_" + state))

    def click(self, node, button):
        extents = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.pyatspi.Registry.generateMouseEvent(
            extents.x + extents.width // 2, extents.y + extents.height // 2, button)

    def key(self, keysym):
        self.pyatspi.Registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)

    def grab_focus(self, node):
        node.queryComponent().grabFocus()

    def do_action(self, node, action):
        actions = node.queryAction()
        for i in range(actions.nActions):
            if actions.getName(i) == action:
                actions.doAction(i)
                return
        raise Failure("%s %r has no %s action" % (node.getRoleName(), node.name, action))

    def wait_cell_focused(self, grid, row, column, after, selected=True):
        """The cell focused and, unless told otherwise, selected, and the
        focus event naming it the last one sent."""
        def focused():
            cell = grid.getAccessibleAt(row, column)
            return (self.has_state(cell, "FOCUSED") and
                    self.has_state(cell, "SELECTED") == selected and
                    self.last_focus == ("table cell", grid.getIndexAt(row, column)))
        wait_for(focused, "cell (%d, %d) focused after %s" % (row, column, after), SETTLE_SECONDS,
                 self.pump)


def check_control(session, window, control, problems):
    matches = [node for node in session.walk(window)
               if node.getRoleName() == control.role
               and (control.name is None or node.name == control.name)]
    if not matches:
        problems.append("no %s" % control)
        return
    node = matches[0]
    if control.description is not None and node.description != control.description:
        problems.append("%s: description %r, not %r" % (control, node.description, control.description))
    if control.labelled_by is not None:
        labels = [target.name
                  for relation in node.getRelationSet()
                  if relation.getRelationType() == session.pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        if control.labelled_by not in labels:
            problems.append("%s: labelled by %r, not %r" % (control, labels, control.labelled_by))


def check_table(session, window, expected, problems):
    try:
        node = session.find(window, "table", expected.name)
    except Failure as failure:
        problems.append(str(failure))
        return
    table = node.queryTable()
    if (table.nRows, table.nColumns) != (expected.rows, expected.columns):
        problems.append("table %r: %d rows and %d columns, not %d and %d" % (
            expected.name, table.nRows, table.nColumns, expected.rows, expected.columns))
        return
    for (row, column), text in sorted(expected.cells.items()):
        cell = table.getAccessibleAt(row, column)
        name = cell.name if cell is not None else None
        if name != text:
            problems.append("cell (%d, %d): %r, not %r" % (row, column, name, text))
            continue
        index = table.getIndexAt(row, column)
        if (table.getRowAtIndex(index), table.getColumnAtIndex(index)) != (row, column):
            problems.append("cell (%d, %d) is said to be at (%d, %d)" % (
                row, column, table.getRowAtIndex(index), table.getColumnAtIndex(index)))
    for column, text in expected.column_headers.items():
        header = table.getColumnHeader(column)
        if header is None or header.name != text:
            problems.append("column %d headed %r, not %r" % (
                column, header.name if header else None, text))
    for row, text in expected.row_headers.items():
        header = table.getRowHeader(row)
        if header is None or header.name != text:
            problems.append("row %d headed %r, not %r" % (row, header.name if header else None, text))
    for column, text in expected.column_descriptions.items():
        if table.getColumnDescription(column) != text:
            problems.append("column %d described %r, not %r" % (
                column, table.getColumnDescription(column), text))


def check_windows(session, problems):
    """Reads every window of WINDOWS, adding the problems found."""
    main = wait_for(lambda: session.window("frame", MAIN_CAPTION), "the main window")
    for window in WINDOWS:
        prefix = len(problems)
        if window.open_with is not None:
            window.open_with(session, main)
        node = wait_for(lambda: session.window(window.role, window.name),
                        "the %s (%s %r)" % (window.title, window.role, window.name))
        for control in window.controls:
            check_control(session, node, control, problems)
        for table in window.tables:
            check_table(session, node, table, problems)
        if window.extra is not None:
            try:
                window.extra(session, node)
            except Failure as failure:
                problems.append(str(failure))
        if window.close_with is not None:
            window.close_with(session, node)
            wait_for(lambda: session.window(window.role, window.name) is None,
                     "the %s to close" % window.title, SETTLE_SECONDS)
        problems[prefix:] = ["%s: %s" % (window.title, p) for p in problems[prefix:]]
        print("%s: %s" % (window.title, "ok" if len(problems) == prefix else "problems"))


def tank_list(session, main):
    """The tank list's entries, in list order."""
    group = session.find(main, "panel", "Tank Size (HxWxL)")
    return [node.name for node in session.walk(group) if node.getRoleName() == "radio button"]


def start_program(session, processes, program_path, app_env):
    """Starts the program (again, where it does not show up at once) and
    returns it once its main window is there."""
    for attempt in range(STARTS):
        program = processes.start([program_path], env=app_env)
        session.program = program
        try:
            wait_for(lambda: session.window("frame", MAIN_CAPTION), "the main window", START_SECONDS)
            return program
        except Failure:
            if attempt == STARTS - 1:
                raise
            print("the main window did not appear: kelvane3 started again")
            processes.stop(program)
    return None


def kept_list(session, processes, program_path, app_env, problems):
    """A fitted tank added to the list is there, last, after a restart."""
    main = wait_for(lambda: session.window("frame", MAIN_CAPTION), "the main window")
    fit_command(session, main)
    fit = wait_for(lambda: session.window("dialog", "Fit to a chart"), "the fit window")
    session.do_action(session.find(fit, "push button", "Add to the list"), "Press")
    wait_for(lambda: session.window("dialog", "Fit to a chart") is None, "the fit window to close",
             SETTLE_SECONDS)
    expected = PRESETS + [PRESETS[0]]
    wait_for(lambda: tank_list(session, main) == expected, "the fitted tank in the list",
             SETTLE_SECONDS)
    processes.stop(session.program)
    program = start_program(session, processes, program_path, app_env)
    main = wait_for(lambda: session.window("frame", MAIN_CAPTION), "the main window")
    shown = tank_list(session, main)
    if shown != expected:
        problems.append("kept list: after a restart the list reads %r, not %r" % (shown, expected))
    print("kept list: %s" % ("ok" if shown == expected else "problems"))
    return program


def missing_tools():
    missing = [tool for tool in ("Xvfb", "dbus-daemon", "xdotool") if shutil.which(tool) is None]
    launcher = next((path for path in ("/usr/libexec/at-spi-bus-launcher",
                                       "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                     if os.access(path, os.X_OK)), None)
    if launcher is None:
        missing.append("at-spi-bus-launcher")
    # Looked for only: pyatspi is imported once the buses it reaches run.
    if any(importlib.util.find_spec(module) is None for module in ("gi", "pyatspi")):
        missing.append("pyatspi")
    return missing, launcher


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_windows_check.py KELVANE3", file=sys.stderr)
        return 2
    program_path = sys.argv[1]
    missing, launcher = missing_tools()
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP

    processes = Processes()
    runtime = tempfile.TemporaryDirectory(prefix="kelvane-atspi-")
    write_fit_points(runtime.name)
    problems = []
    try:
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env["XDG_RUNTIME_DIR"] = runtime.name
        # The program's settings and tank book in a folder of the check's
        # own: no choice or tank a user kept changes what is read, and the
        # check keeps none.
        env["XDG_CONFIG_HOME"] = runtime.name
        env["KELVANE_BOOK"] = os.path.join(runtime.name, "book.sqlite")
        env["DISPLAY"] = start_x(processes)
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(processes, env)
        processes.start([launcher, "--launch-immediately"], env=env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: bus_has_owner(env["DBUS_SESSION_BUS_ADDRESS"], "org.a11y.Bus"),
                 "the AT-SPI bus")

        # pyatspi reaches the buses through the environment it starts in.
        os.environ.update({key: env[key] for key in
                           ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        os.environ.pop("WAYLAND_DISPLAY", None)
        import pyatspi

        app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # A program that registers while the registry is still coming up can
        # stay missing from the desktop's list: it is started again, twice at
        # most, before the check gives up on it.
        session = None
        for attempt in range(STARTS):
            program = processes.start([program_path], env=app_env)
            if session is None:
                session = Session(pyatspi, program)
            session.program = program
            try:
                wait_for(lambda: session.window("frame", MAIN_CAPTION), "the main window",
                         START_SECONDS)
                break
            except Failure:
                if attempt == STARTS - 1:
                    raise
                print("the main window did not appear: kelvane3 started again")
                processes.stop(program)
        check_windows(session, problems)
        program = kept_list(session, processes, program_path, app_env, problems)
        if program.poll() is not None:
            problems.append("kelvane3 ended with status %d" % program.returncode)
    except Failure as failure:
        problems.append(str(failure))
    finally:
        processes.stop_all()
        runtime.cleanup()

    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
