"""Reading a program's accessibility tree in batches.

Through pyatspi every property of every node is one round trip over the accessibility bus, and
the program answers each in its main loop: walking a window of a few hundred nodes took seconds
of the program's time and most of a script's. Here the calls for one level of the tree go out
at once on a connection of our own and the replies are collected together, so the program
answers them back to back; a node that matches is handed back as the pyatspi object of the same
path (found by its index below the root), which the scripts press, type into and read as before.

  walk(root)    root and the nodes below it in depth-first order, as Node objects holding name,
                role and children as read; anything else (state, description, text, actions,
                extents) is asked of the program when used
  find(root, name, roles, showing)   the first such node in depth-first order, as pyatspi object
  find_containing(root, text, roles) the same for a name holding text
  find_role(root, roles)             the first showing node with one of roles, whatever its name
  exists(acc)                        whether the program still has the object
  window(app, name, roles)           a top-level window of the application (a dialog, a message
                                     box, a frame) by its name, without reading what lies inside
  dialog_holding(app, name, roles)   the top-level window (but a frame) holding such a node
  find_in_dialogs(app, text, roles)  find_containing in the application's top-level windows but
                                     its frames (the main window), so that the main window's
                                     controls are not read: a message box's text
With VARODAN_E2E_A11Y_TRACE set, a batch with questions the program left unanswered is logged.
"""
import os
import sys

from gi.repository import Atspi, Gio, GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
ROOT_PATH = "/org/a11y/atspi/accessible/root"
MAX_DEPTH = 40
CALL_TIMEOUT_MS = 60000  # only if the program stops answering at all
TRACE = bool(os.environ.get("VARODAN_E2E_A11Y_TRACE"))
_SHOWING = int(Atspi.StateType.SHOWING)


class _Bus:
    """Our own connection to the accessibility bus.

    Each batch ends with a question about the application's root, which always exists. The
    program answers in its main loop in the order the questions came, so once that one is
    answered every question before it has been answered or never will be: such a question
    counts as failed at once instead of holding the script until D-Bus gives up on it."""

    def __init__(self):
        self._conn = None
        self._ctx = GLib.MainContext.new()
        self._args = {}

    def conn(self):
        if self._conn is None:
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
            flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
            self._conn = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        return self._conn

    def batch(self, calls):
        """Sends every call (bus, path, interface, method, args) at once; the unpacked replies in
        the same order, None where the call failed or its object is gone."""
        if not calls:
            return []
        conn = self.conn()
        results = [None] * len(calls)
        answered = [False] * len(calls)
        left = [len(calls)]
        cancel = Gio.Cancellable()

        def done(source, result, i):
            try:
                results[i] = source.call_finish(result).unpack()
            except GLib.Error:
                results[i] = None
            answered[i] = True
            left[0] -= 1

        buses = list(dict.fromkeys(call[0] for call in calls))
        closing = [len(buses)]

        def closed(source, result, _):
            try:
                source.call_finish(result)
            except GLib.Error:
                pass
            closing[0] -= 1

        self._ctx.push_thread_default()
        try:
            for i, (bus, path, interface, method, args) in enumerate(calls):
                conn.call(bus, path, interface, method, args, None, Gio.DBusCallFlags.NO_AUTO_START,
                          CALL_TIMEOUT_MS, cancel, done, i)
            for bus in buses:
                conn.call(bus, ROOT_PATH, PROPERTIES, "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name")), None,
                          Gio.DBusCallFlags.NO_AUTO_START, CALL_TIMEOUT_MS, None, closed, None)
            while left[0] and closing[0]:
                self._ctx.iteration(True)
            while left[0] and self._ctx.pending():
                self._ctx.iteration(False)  # replies received before the root's, not yet handed over
            if left[0]:
                unanswered = [calls[i] for i in range(len(calls)) if not answered[i]]
                if TRACE:
                    print("a11y_tree: %d questions left unanswered, e.g. %s %s" %
                          (left[0], unanswered[0][3], unanswered[0][1]), file=sys.stderr, flush=True)
                cancel.cancel()
            while left[0]:
                self._ctx.iteration(True)
        finally:
            self._ctx.pop_thread_default()
        return results

    def call(self, bus, path, interface, method, args=None):
        """One call, its unpacked reply; None where it failed or its object is gone."""
        return self.batch([(bus, path, interface, method, args)])[0]

    def prop(self, node, name):
        """The call reading one property of the node (each its own call: Qt's bridge answers no
        GetAll)."""
        args = self._args.get(name)
        if args is None:
            args = self._args[name] = GLib.Variant("(ss)", (ACCESSIBLE, name))
        return (node.bus, node.path, PROPERTIES, "Get", args)

    @staticmethod
    def method(node, name):
        return (node.bus, node.path, ACCESSIBLE, name, None)


_bus = _Bus()


class States:
    """A node's states as the program reported them, asked like pyatspi's state set."""

    def __init__(self, words):
        self._bits = sum(int(w) << (32 * i) for i, w in enumerate(words or ()))

    def contains(self, state):
        return bool(self._bits >> int(state) & 1)

    def getStates(self):
        return [Atspi.StateType(i) for i in range(64) if self._bits >> i & 1]


class _Text:
    """The text interface of a node, read without making its pyatspi object."""

    def __init__(self, node):
        self._node = node

    def getText(self, start, end):
        found = self._node._ask("GetText", "org.a11y.atspi.Text", GLib.Variant("(ii)", (start, end)))
        return found if found is not None else self._node.acc().queryText().getText(start, end)


class Node:
    """One node of a tree read by walk(): name, child count and role as read; description,
    getState() and text are asked when used; every other attribute is the pyatspi object's."""

    __slots__ = ("bus", "path", "index", "up", "key", "name", "children", "_role", "_acc")

    def __init__(self, bus, path, index, up, key, acc=None):
        self.bus = bus
        self.path = path
        self.index = index  # in the parent's children
        self.up = up  # the parent node (None at a root given as pyatspi object)
        self.key = key  # child indices from the root: sorts in depth-first order
        self.name = None
        self.children = ()  # (bus, path) of each child
        self._role = None
        self._acc = acc

    @property
    def childCount(self):
        return len(self.children)

    @property
    def description(self):
        found = self._ask("Get", PROPERTIES, GLib.Variant("(ss)", (ACCESSIBLE, "Description")))
        return found if found is not None else self.acc().description

    def getRole(self):
        if self._role is None:
            self._role = self._ask("GetRole")
            if self._role is None:
                return self.acc().getRole()
        return Atspi.Role(self._role)

    def getState(self):
        found = self._ask("GetState")
        return States(found) if found is not None else self.acc().getState()

    def queryText(self):
        return _Text(self)

    @property
    def parent(self):
        return self.up if self.up is not None else self.acc().parent

    def acc(self):
        """The pyatspi object of this node: its parent's child with the path read or (item views
        make a new object, and path, each time a cell is asked for) at the index read with the
        same name. The parent's children are asked on our connection first, so that a node the
        program has dropped or moved since the read is reported gone (LookupError) and never
        handed back under a stale path."""
        if self._acc is None:
            parent = self.up.acc()
            children = _bus.call(*_bus.method(self.up, "GetChildren"))
            if children is None:
                raise LookupError("the node %s is gone" % self.up.path)
            paths = [p for _, p in children[0]]
            if self.path in paths:
                index = paths.index(self.path)
            elif self.index < len(paths):
                name = _bus.call(self.bus, paths[self.index], PROPERTIES, "Get",
                                 GLib.Variant("(ss)", (ACCESSIBLE, "Name")))
                if name is None or name[0] != self.name:
                    raise LookupError("the node %s is gone" % self.path)
                index = self.index
            else:
                raise LookupError("the node %s is gone" % self.path)
            child = parent.getChildAtIndex(index)
            if child is None:
                raise LookupError("the node %s is gone" % self.path)
            self._acc = child
        return self._acc

    def _ask(self, method, interface=ACCESSIBLE, args=None):
        """A call to this node's object; where the program dropped it (a cell of an item view),
        None, and the caller asks the pyatspi object."""
        found = _bus.call(self.bus, self.path, interface, method, args)
        return found[0] if found is not None else None

    def __getattr__(self, attribute):
        return getattr(self.acc(), attribute)


def _root_node(root):
    """The node a read starts from: a node of an earlier read is read again in place."""
    if isinstance(root, Node):
        return root
    return Node(root.app.bus_name, root.path, 0, None, (), root)


def _next_level(parents):
    return [Node(bus, path, i, n, n.key + (i,)) for n in parents for i, (bus, path) in enumerate(n.children)]


def walk(root):
    """root and every node below it in depth-first order (root as given, the rest as Node):
    each level's names, roles and children read in one batch."""
    if root is None:
        return []
    top = _root_node(root)
    nodes = []
    level = [top]
    depth = 0
    while level:
        calls = []
        for n in level:
            calls += [_bus.prop(n, "Name"), _bus.method(n, "GetRole"), _bus.method(n, "GetChildren")]
        replies = _bus.batch(calls)
        parents = []
        for i, n in enumerate(level):
            name, role, children = replies[3 * i:3 * i + 3]
            if name is None:
                if n is top:
                    return []  # the root itself is gone
                continue  # gone meanwhile
            n.name = name[0] if name else None
            n._role = role[0] if role else None
            n.children = children[0] if children else ()
            nodes.append(n)
            if depth < MAX_DEPTH:
                parents.append(n)
        level = _next_level(parents)
        depth += 1
    nodes.sort(key=lambda n: n.key)
    return [root] + nodes[1:]


def _search(root, wanted, roles, showing, max_depth=MAX_DEPTH):
    """The first node in depth-first order whose name passes wanted, with one of roles and
    showing where asked. Each level is read in one batch (names and children), then the role
    and state of the nodes whose name fits; below the first match only what precedes it in
    depth-first order is read on."""
    if root is None:
        return None
    top = _root_node(root)
    role_set = {int(r) for r in roles} if roles else None
    best = None
    level = [top]
    depth = 0
    while level:
        calls = []
        for n in level:
            calls += [_bus.prop(n, "Name"), _bus.method(n, "GetChildren")]
        replies = _bus.batch(calls)
        candidates = []
        parents = []
        for i, n in enumerate(level):
            name, children = replies[2 * i:2 * i + 2]
            if name is None:
                continue  # gone meanwhile
            n.name = name[0]
            n.children = children[0] if children else ()
            if wanted(n.name):
                candidates.append(n)
            if n.children and depth < max_depth:
                parents.append(n)
        if candidates and (role_set is not None or showing):
            calls = []
            for n in candidates:
                calls += [_bus.method(n, "GetRole"), _bus.method(n, "GetState")]
            replies = _bus.batch(calls)
            fitting = []
            for i, n in enumerate(candidates):
                role, state = replies[2 * i:2 * i + 2]
                n._role = role[0] if role else None
                if role_set is not None and n._role not in role_set:
                    continue
                if showing and (state is None or not States(state[0]).contains(_SHOWING)):
                    continue
                fitting.append(n)
            candidates = fitting
        for n in candidates:
            if best is None or n.key < best.key:
                best = n
        if best is not None:
            parents = [n for n in parents if n.key < best.key]
        level = _next_level(parents)
        depth += 1
    if best is None:
        return None
    if best is top:
        return root
    try:
        return best.acc()
    except LookupError:  # the tree changed under the search
        return None


def find(root, name, roles=None, showing=True):
    return _search(root, lambda n: n == name, roles, showing)


def find_containing(root, text, roles):
    return _search(root, lambda n: text in (n or ""), roles, False)


def find_role(root, roles):
    return _search(root, lambda n: True, roles, True)


def exists(acc):
    """Whether the program still has the object (one question about its name)."""
    node = _root_node(acc)
    return _bus.call(*_bus.prop(node, "Name")) is not None


FRAME = int(Atspi.Role.FRAME)


def window(app, name, roles=(Atspi.Role.DIALOG,), showing=True):
    """The application's top-level window of that name and one of roles: only the application's
    children are read (a dialog or message box is always one of them, never inside the main
    window)."""
    return _search(app, lambda n: n == name, roles, showing, max_depth=1)


def _top_dialogs(app):
    """The application's top-level windows but its frames (dialogs, message boxes) as Node
    objects, read in one batch."""
    top = _root_node(app)
    reply = _bus.call(*_bus.method(top, "GetChildren"))
    if reply is None:
        return []
    top.children = reply[0]
    level = _next_level([top])
    replies = _bus.batch([_bus.method(n, "GetRole") for n in level])
    found = []
    for n, role in zip(level, replies):
        if role is not None and role[0] != FRAME:
            n._role = role[0]
            found.append(n)
    return found


def dialog_holding(app, name, roles):
    """The first of the application's top-level windows but its frames that holds a node of that
    name with one of roles, as pyatspi object."""
    for dialog in _top_dialogs(app):
        if _search(dialog, lambda n: n == name, roles, True) is not None:
            try:
                return dialog.acc()
            except LookupError:  # closed meanwhile
                return None
    return None


def find_in_dialogs(app, text, roles):
    """The first node with a name holding text and one of roles inside one of the application's
    top-level windows but its frames (the main window and its planner are not read)."""
    for dialog in _top_dialogs(app):
        found = _search(dialog, lambda n: text in (n or ""), roles, False)
        if found is not None:
            return found
    return None
