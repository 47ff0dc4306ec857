#!/usr/bin/python3
"""Prints what screen readers see of a program through AT-SPI.

  accessible_tree.py PROGRAM [press NAME | focused]

Each window of the program (the application named PROGRAM on the accessibility bus)
and every object in it that is showing, down to the web views, as one line:
"window<TAB>role<TAB>name". Objects that are not showing (hidden, or covered by
another) are left out with what they hold, as screen readers leave them out.
With "press NAME", instead performs the press action of the showing button named NAME;
with "focused", prints "role<TAB>name" of the program's object (a page's own objects
aside) that has the keyboard focus.
The contents of web pages are not listed: they are the pages' own.
"""
import sys

import pyatspi

WEB_ROLES = {"document web", "document frame"}


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node, window, out):
    if not showing(node):
        return
    role = node.getRoleName()
    out.append(f"{window}\t{role}\t{node.name}")
    if role in WEB_ROLES:
        return
    for child in node:
        if child is not None:
            walk(child, window, out)


def press(app, name):
    def find(node):
        if not showing(node):
            return None
        if node.getRoleName() == "push button" and node.name == name:
            return node
        for child in node:
            found = find(child) if child is not None else None
            if found:
                return found
        return None

    for window in app:
        button = find(window)
        if button:
            action = button.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == "Press":
                    return action.doAction(i)
    return False


def focused(app):
    def find(node):
        # A page tells of its own focus, which is not the window's.
        if node.getRoleName() in WEB_ROLES:
            return None
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        for child in node:
            found = find(child) if child is not None else None
            if found:
                return found
        return None

    for window in app:
        if window is not None:
            node = find(window)
            if node:
                return f"{node.getRoleName()}\t{node.name}"
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    app = application(sys.argv[1])
    if app is None:
        return 1
    if sys.argv[2:3] == ["press"]:
        return 0 if press(app, sys.argv[3]) else 1
    if sys.argv[2:3] == ["focused"]:
        found = focused(app)
        if found is None:
            return 1
        print(found)
        return 0
    out = []
    for window in app:
        if window is not None:
            walk(window, window.name, out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
