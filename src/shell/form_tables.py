#!/usr/bin/env python3
"""The one reader of the Qt Designer forms besides Qt's own uic: writes what the Win32 front end
and the tests take from a form.

  form_tables.py FORM.ui NAMESPACE OUT.h OUT.layout

OUT.h, for C++: each placed widget becomes a FormControl constant of the same name, with the
control kind its class and properties give; kControls holds them all, the tab stops first in
the form's tab order, then the rest; kWindow the window's size, title and the size below its
menu bar; each menu of the menu bar a FormMenu of its actions, kMenuBar the menus and kActions
every action in order.

OUT.layout, for the tests' scripts and programs, a line a fact, fields split by blanks:
  window NAME X Y WIDTH HEIGHT         for the form's window
  control NAME KIND X Y WIDTH HEIGHT   for each placed widget
  base NAME WIDTH HEIGHT               for each widget with a base size

A widget whose kind cannot be told, a tab stop that names no placed widget, or a placed widget
without a name fails the build, so that no front end meets a control it does not know."""
import sys
import xml.etree.ElementTree as ET


class FormError(Exception):
    pass


def cxx_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + escaped + '"'


def prop(widget, name):
    """The text of a property's value element (string, bool, enum, set, number), or None."""
    element = widget.find(f"./property[@name='{name}']")
    if element is None or len(element) == 0:
        return None
    return element[0].text or ""


def rect_of(widget):
    rect = widget.find("./property[@name='geometry']/rect")
    return [int(rect.find(edge).text) for edge in ("x", "y", "width", "height")]


def kind_of(widget):
    cls, name, role = widget.get("class"), widget.get("name"), prop(widget, "role")
    if cls == "QLabel":
        if prop(widget, "pixmap") is not None:
            return "Picture"
        return "Link" if role == "link" else "Label"
    if cls == "QLineEdit":
        return "PasswordEdit" if prop(widget, "echoMode") == "QLineEdit::Password" else "Edit"
    if cls == "QComboBox" and prop(widget, "editable") == "true":
        return "EditableCombo"
    if cls == "QCheckBox":
        return "CheckBox"
    if cls == "QPushButton":
        return "PushButton"
    if cls == "QWidget" and role == "memo":
        return "Memo"
    raise FormError(f"{name}: no control kind for a {cls} with these properties")


def main():
    form_path, namespace, header_path, layout_path = sys.argv[1:]
    form_name = form_path.rsplit("/", 1)[-1]
    root = ET.parse(form_path).getroot()
    window = root.find("widget")

    placed = []  # (name, kind, rect, text, visible, enabled), in the form's order
    layout = [f"window {window.get('name')} {' '.join(map(str, rect_of(window)))}"]
    for widget in window.iter("widget"):
        name = widget.get("name")
        if widget is not window and widget.find("./property[@name='baseSize']") is not None:
            size = widget.find("./property[@name='baseSize']/size")
            layout.append(f"base {name} {size.find('width').text} {size.find('height').text}")
        if widget is window or widget.find("./property[@name='geometry']") is None:
            continue
        if not name:
            raise FormError(f"a placed {widget.get('class')} has no name")
        text = prop(widget, "text") or ""
        placed.append((name, kind_of(widget), rect_of(widget), text,
                       prop(widget, "visible") != "false", prop(widget, "enabled") != "false"))
        layout.append(f"control {name} {placed[-1][1]} {' '.join(map(str, rect_of(widget)))}")

    names = [p[0] for p in placed]
    stops = [stop.text for stop in root.findall("./tabstops/tabstop")]
    for stop in stops:
        if stop not in names:
            raise FormError(f"the tab stop {stop} names no placed widget")
    creation = stops + [name for name in names if name not in stops]

    _, _, width, height = rect_of(window)
    # Below a menu bar, the central widget's base size is the area the positions start in.
    content_width, content_height = width, height
    for child in window.findall("./widget"):
        base = child.find("./property[@name='baseSize']/size")
        if base is not None:
            content_width = int(base.find("width").text)
            content_height = int(base.find("height").text)
            break
    lines = [
        f"// Generated from {form_name} by form_tables.py at build time: do not edit.",
        "#pragma once",
        "",
        '#include "form_control.h"',
        "",
        f"namespace {namespace} {{",
        "",
        f"inline constexpr FormWindow kWindow{{\"{window.get('name')}\", {width}, {height}, "
        f"{cxx_string(prop(window, 'windowTitle') or '')}, {content_width}, {content_height}}};",
        "",
    ]
    for name, kind, (left, top, w, h), text, visible, enabled in placed:
        lines.append(
            f"inline constexpr FormControl {name}{{\"{name}\", ControlKind::{kind}, {left}, {top}, "
            f"{w}, {h}, {cxx_string(text)}, {str(visible).lower()}, {str(enabled).lower()}}};")
    lines += [
        "",
        "// Every control: the tab stops first, in the form's tab order, then the rest.",
        "inline constexpr const FormControl* kControls[] = {",
        *[f"    &{name}," for name in creation],
        "};",
    ]

    actions = {a.get("name"): prop(a, "text") or "" for a in window.findall("./action")}
    menus = []
    for bar in window.findall("./widget[@class='QMenuBar']"):
        for menu in bar.findall("./widget[@class='QMenu']"):
            entries = [a.get("name") for a in menu.findall("./addaction")]
            for entry in entries:
                if entry not in actions:
                    raise FormError(f"the menu {menu.get('name')} names no action {entry}")
            menus.append((menu.get("name"), prop(menu, "title") or "", entries))
    if menus:
        lines.append("")
        for name, text in actions.items():
            lines.append(f"inline constexpr FormAction {name}{{\"{name}\", {cxx_string(text)}}};")
        for name, title, entries in menus:
            lines += [
                f"inline constexpr const FormAction* k{name}Entries[] = {{"
                + ", ".join(f"&{e}" for e in entries) + "};",
                f"inline constexpr FormMenu {name}{{\"{name}\", {cxx_string(title)}, "
                f"k{name}Entries}};",
            ]
        lines += [
            "// The menu bar's menus, left to right, and every action of the form.",
            "inline constexpr const FormMenu* kMenuBar[] = {"
            + ", ".join(f"&{m[0]}" for m in menus) + "};",
            "inline constexpr const FormAction* kActions[] = {"
            + ", ".join(f"&{a}" for a in actions) + "};",
        ]
    lines += ["", f"}}  // namespace {namespace}", ""]

    with open(header_path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    with open(layout_path, "w", encoding="utf-8") as out:
        out.write(f"# Generated from {form_name} by form_tables.py: window NAME X Y WIDTH HEIGHT, "
                  "control NAME KIND X Y WIDTH HEIGHT, base NAME WIDTH HEIGHT\n")
        out.write("\n".join(layout) + "\n")


try:
    main()
except FormError as error:
    print(f"form_tables.py: {sys.argv[1]}: {error}", file=sys.stderr)
    sys.exit(1)
