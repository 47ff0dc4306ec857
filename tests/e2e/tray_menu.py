#!/usr/bin/python3
"""The menu of a StatusNotifierItem, as a panel reads and uses it (DBusMenu).

  tray_menu.py show NAME PATH          prints the entries, one a line: "[x] " or "[ ] "
                                       before a check item's label
  tray_menu.py choose NAME PATH LABEL  clicks the entry with that label

An item without a menu has none to show: the command fails, saying so.
"""
import sys

import dbus

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"


def entries(name, path):
    bus = dbus.SessionBus()
    menu_path = bus.get_object(name, path).Get(ITEM, "Menu", dbus_interface=PROPERTIES)
    menu = bus.get_object(name, menu_path)
    menu.AboutToShow(dbus.Int32(0), dbus_interface=MENU)
    _, (_, _, children) = menu.GetLayout(dbus.Int32(0), dbus.Int32(-1), dbus.Array([], signature="s"),
                                         dbus_interface=MENU)
    found = []
    for child in children:
        ident, properties, _ = child
        if properties.get("visible", True) and properties.get("type", "standard") != "separator":
            found.append((int(ident), properties))
    return menu, found


def text(properties):
    label = str(properties.get("label", "")).replace("_", "")
    if properties.get("toggle-type", "") == "checkmark":
        return ("[x] " if int(properties.get("toggle-state", 0)) == 1 else "[ ] ") + label
    return label


def main():
    command = sys.argv[1:2]
    if command == ["show"] and len(sys.argv) == 4:
        _, found = entries(*sys.argv[2:4])
        for _, properties in found:
            print(text(properties))
    elif command == ["choose"] and len(sys.argv) == 5:
        menu, found = entries(*sys.argv[2:4])
        for ident, properties in found:
            if text(properties).removeprefix("[x] ").removeprefix("[ ] ") == sys.argv[4]:
                menu.Event(dbus.Int32(ident), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                           dbus_interface=MENU)
                return 0
        print("no entry " + sys.argv[4], file=sys.stderr)
        return 1
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
