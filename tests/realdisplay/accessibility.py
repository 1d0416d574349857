"""Reading the program's accessible tree over AT-SPI (pyatspi).

pyatspi finds the accessibility bus through the session bus named in the environment
when it is first imported, so use() must run before anything else here, once per test
process, with the desktop whose bus the program uses.
"""
import os

_pyatspi = None


def use(desktop):
    global _pyatspi
    for key in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY"):
        os.environ[key] = desktop.env[key]
    import pyatspi
    _pyatspi = pyatspi
    return pyatspi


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


def _digit_row(app):
    """The digit row: a container whose shown children are one-character labels."""
    def is_row(node):
        kids = [k for k in _children(node) if showing(k)]
        return bool(kids) and all(role(k) == "label" and len(name(k) or "") == 1 for k in kids)
    return find(app, is_row)


def row_text(app):
    row = _digit_row(app)
    if row is None:
        return None
    return "".join(name(k) for k in _children(row) if showing(k))


def status_text(app):
    """The status line: the label beside the digit row in the display area."""
    row = _digit_row(app)
    if row is None:
        return None
    try:
        parent = row.parent
    except Exception:
        return None
    for k in _children(parent):
        if role(k) == "label" and showing(k):
            return name(k)
    return None


def dump(app):
    lines = []
    for node, depth in walk(app):
        lines.append("%s%s %r%s" % ("  " * depth, role(node), name(node),
                                    "" if showing(node) else " (hidden)"))
    return "\n".join(lines)
