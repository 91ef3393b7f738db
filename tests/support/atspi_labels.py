#!/usr/bin/env python3
"""Prints what a screen reader finds in one application on the AT-SPI bus.

Usage: atspi_labels.py PID

One line per accessible object: role, description, name and the text of its text interface,
separated by tabs, line breaks written as \\n. Exit status 77 when the AT-SPI bindings or the
bus are missing, 2 when the application does not appear on the bus.
"""
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
except (ImportError, ValueError) as error:
    print(f"no AT-SPI bindings: {error}")
    sys.exit(77)


def one_line(text):
    return (text or "").replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            desktop = Atspi.get_desktop(0)
        except gi.repository.GLib.Error as error:
            print(f"no AT-SPI bus: {error}")
            sys.exit(77)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except gi.repository.GLib.Error:
                continue
        time.sleep(0.2)
    return None


def text_of(node):
    text = node.get_text_iface()
    if text is None:
        return ""
    return Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))


# The cells of tables and lists are many and not looked for: their rows are not walked.
SKIPPED = {Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.LIST}
TEXTUAL = {Atspi.Role.LABEL, Atspi.Role.STATIC, Atspi.Role.TEXT}


def walk(node, depth=0):
    if node is None or depth > 50:
        return
    try:
        role = node.get_role()
        text = text_of(node) if role in TEXTUAL else ""
        fields = [node.get_role_name(), node.get_description(), node.get_name(), text]
    except gi.repository.GLib.Error:
        return
    print("\t".join(one_line(f) for f in fields))
    if role in SKIPPED:
        return
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), depth + 1)


def main():
    app = find_application(int(sys.argv[1]), 20)
    if app is None:
        print("the application is not on the AT-SPI bus")
        return 2
    walk(app)
    return 0


if __name__ == "__main__":
    sys.exit(main())
