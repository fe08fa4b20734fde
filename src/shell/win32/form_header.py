#!/usr/bin/env python3
"""Writes a C++ header of a Qt Designer form's geometry and texts, for a front end that lays the
window out itself: form_header.py FORM.ui NAMESPACE OUT.h

Each widget named in the form becomes a FormControl constant of the same name, and the form's
tab stops become kTabOrder; the window's own size and title are kWindow."""
import sys
import xml.etree.ElementTree as ET


def cxx_wide(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    return 'L"' + escaped + '"'


def rect_of(widget):
    rect = widget.find("./property[@name='geometry']/rect")
    return [int(rect.find(edge).text) for edge in ("x", "y", "width", "height")]


def text_of(widget):
    for name in ("text", "windowTitle"):
        string = widget.find(f"./property[@name='{name}']/string")
        if string is not None:
            return string.text or ""
    return ""


def main():
    form_path, namespace, out_path = sys.argv[1:]
    root = ET.parse(form_path).getroot()
    window = root.find("widget")
    lines = [
        f"// Generated from {form_path.rsplit('/', 1)[-1]} at build time: do not edit.",
        "#pragma once",
        "",
        '#include "form_control.h"',
        "",
        f"namespace {namespace} {{",
        "",
        f"inline constexpr FormControl kWindow{{\"{window.get('name')}\", "
        f"{', '.join(map(str, rect_of(window)))}, {cxx_wide(text_of(window))}}};",
    ]
    for widget in window.iter("widget"):
        if widget is window or widget.find("./property[@name='geometry']") is None:
            continue
        left, top, width, height = rect_of(widget)
        lines.append(
            f"inline constexpr FormControl {widget.get('name')}{{\"{widget.get('name')}\", {left}, "
            f"{top}, {width}, {height}, {cxx_wide(text_of(widget))}}};"
        )
    stops = [stop.text for stop in root.findall("./tabstops/tabstop")]
    lines += [
        "",
        "// The form's tab order, first to last.",
        f"inline constexpr const FormControl* kTabOrder[] = {{",
        *[f"    &{name}," for name in stops],
        "};",
        "",
        f"}}  // namespace {namespace}",
        "",
    ]
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


main()
