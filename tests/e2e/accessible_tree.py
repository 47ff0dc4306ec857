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


def first(node, matches, passes_over):
    """The first object in the tree under node, node included, that matches; objects
    that it passes over are left out with what they hold."""
    if passes_over(node):
        return None
    if matches(node):
        return node
    for child in node:
        found = first(child, matches, passes_over) if child is not None else None
        if found:
            return found
    return None


def press(app, name):
    def button(node):
        return node.getRoleName() == "push button" and node.name == name

    for window in app:
        found = first(window, button, lambda node: not showing(node))
        if found:
            action = found.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == "Press":
                    return action.doAction(i)
    return False


def focused(app):
    def has_focus(node):
        return node.getState().contains(pyatspi.STATE_FOCUSED)

    for window in app:
        if window is not None:
            # A page tells of its own focus, which is not the window's.
            node = first(window, has_focus, lambda node: node.getRoleName() in WEB_ROLES)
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
