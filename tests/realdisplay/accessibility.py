"""Reading the program's accessible tree over AT-SPI (pyatspi).

pyatspi finds the accessibility bus through the session bus named in the environment
when it is first imported, so use() must run before anything else here, once per test
process, with the desktop whose bus the program uses.
"""
import datetime
import os

from waiting import wait_for

_pyatspi = None
# Generous: a loaded machine may take seconds to register a new program on the bus.
TIMEOUT = 30.0
# How long one call to the program may take. libatspi gives up after 0.8 s (15 s while
# a program is new) and then answers as if the object had no name, role or state: on a
# loaded machine a control the program is slow to describe would read as absent.
CALL_TIMEOUT_MS = int(TIMEOUT * 1000)


def use(desktop):
    """desktop: a RealDesktop or a WaylandSession with a bus (the latter has no DISPLAY)."""
    global _pyatspi
    for key in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY"):
        if key in desktop.env:
            os.environ[key] = desktop.env[key]
    import pyatspi
    pyatspi.setTimeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    _pyatspi = pyatspi
    return pyatspi


def started(desktop):
    """Starts desktop and has use() point at its bus; closes it again if either fails."""
    desktop.start()
    try:
        use(desktop)
    except BaseException:
        desktop.close()
        raise
    return desktop


def _children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def walk(node, depth=0, limit=12):
    yield node, depth
    if depth < limit:
        for child in _children(node):
            if child is not None:
                yield from walk(child, depth + 1, limit)


def find_application(pid):
    desktop = _pyatspi.Registry.getDesktop(0)
    for app in _children(desktop):
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:
            continue
    return None


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def name(node):
    try:
        return node.name
    except Exception:
        return None


def showing(node):
    try:
        return node.getState().contains(_pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find(app, predicate):
    for node, _ in walk(app):
        if predicate(node):
            return node
    return None


def settings_panel(app):
    """The shown settings panel among the main window's children, or None."""
    for top in _children(app):
        for child in _children(top):
            if (role(child) == "panel" and showing(child)
                    and (name(child) or "").startswith("SETTINGS & CONTROLS")):
                return child
    return None


def _display_labels(app):
    """The display area's two labels: the digit row (one element named by the text
    shown) and the status line under it. The area is the first node holding exactly
    two shown labels, which the walk reaches before anything in the settings panel."""
    def is_display(node):
        labels = [k for k in _children(node) if role(k) == "label" and showing(k)]
        return len(labels) == 2
    area = find(app, is_display)
    if area is None:
        return None
    return [k for k in _children(area) if role(k) == "label" and showing(k)]


def digit_row(app):
    labels = _display_labels(app)
    return labels[0] if labels else None


def row_text(app):
    """The time the row shows: its name ends with it, after the mode and its state
    ("Timer, paused, 00:00:43")."""
    row = digit_row(app)
    text = None if row is None else name(row)
    return None if text is None else text.rsplit(", ", 1)[-1]


def status_text(app):
    labels = _display_labels(app)
    return None if not labels else name(labels[1])


def shown_now(text, slack=3):
    """Whether text is the clock's 12-hour time of now or of the slack - 1 seconds
    before, the time the program read it in."""
    now = datetime.datetime.now()
    return any(text == (now + datetime.timedelta(seconds=-d)).strftime("%I:%M:%S %p")
               for d in range(slack))


class AccessibleProgram:
    """The accessible side of a program's window class: its process is self.proc."""
    _a11y_app = None

    def a11y_app(self):
        """The program's accessible application (needs a desktop with accessibility)."""
        if self._a11y_app is None:
            self._a11y_app = wait_for(lambda: find_application(self.proc.pid), TIMEOUT,
                                      interval=0.2, what="the accessible application")
        return self._a11y_app

    def shown_text(self):
        return row_text(self.a11y_app())

    def status_text(self):
        return status_text(self.a11y_app())

    def wait_for_text(self, predicate, what, timeout=TIMEOUT):
        """Waits until predicate(shown text) holds; returns that text."""
        return wait_for(lambda: (lambda t: t if t is not None and predicate(t) else None)(
            self.shown_text()), timeout, interval=0.1, what=what)


def child_count(node):
    try:
        return node.childCount
    except Exception:
        return -1


def value(node):
    """The current value of an element with AT-SPI's Value interface, or None."""
    try:
        return node.queryValue().currentValue
    except Exception:
        return None


class EventLog:
    """Records AT-SPI events of the given kinds ("object:property-change:accessible-name")
    as (kind, source, time). The bridge sends an event only once some client listens
    for its kind, so start one before the change it should see; pump() delivers them."""

    def __init__(self, *kinds):
        import time
        from gi.repository import GLib
        self._time = time.monotonic
        self._context = GLib.MainContext.default()
        self.kinds = kinds
        self.events = []
        for kind in kinds:
            _pyatspi.Registry.registerEventListener(self._record, kind)

    def _record(self, event):
        self.events.append((event.type, event.source, self._time()))

    def pump(self, seconds=0.0):
        import time
        deadline = time.monotonic() + seconds
        while True:
            while self._context.pending():
                self._context.iteration(False)
            if time.monotonic() >= deadline:
                return
            time.sleep(0.01)

    def clear(self):
        self.pump()
        self.events.clear()

    def of(self, source, kind=None):
        """The times of the recorded events from source, optionally of one kind."""
        return [t for k, s, t in self.events if s == source and (kind is None or k == kind)]

    def close(self):
        for kind in self.kinds:
            _pyatspi.Registry.deregisterEventListener(self._record, kind)


def dump(app):
    lines = []
    for node, depth in walk(app):
        lines.append("%s%s %r%s" % ("  " * depth, role(node), name(node),
                                    "" if showing(node) else " (hidden)"))
    return "\n".join(lines)
