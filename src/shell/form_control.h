#pragma once

#include <span>

namespace tolvex::shell {

// What a control of a form is, whatever toolkit draws it, as its form file says: the widget's
// class, with the properties that change what it is (a password's echo mode, an editable combo
// box, a dynamic "role" of "link" or "memo").
enum class ControlKind {
    Label,
    Link,  // a label that opens something when clicked
    Picture,
    Edit,
    PasswordEdit,
    EditableCombo,
    CheckBox,
    PushButton,
    Memo,  // never shown: it holds a text, the last reply's
};

// One control of a form as its layout file gives it: its name and kind, the rectangle in
// pixels, relative to the client area, its caption or initial text (UTF-8), and whether it is
// shown and enabled.
struct FormControl {
    const char* name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    const char* text;
    bool visible;
    bool enabled;
};

// The form's own window: its inner size (the client area, a menu bar included), its title, and
// the size of the area below its menu bar, where the controls' positions start (the central
// widget's base size; the inner size when the form gives none).
struct FormWindow {
    const char* name;
    int width;
    int height;
    const char* text;
    int contentWidth;
    int contentHeight;
};

// An entry of a menu, and a menu of the menu bar with its entries in order.
struct FormAction {
    const char* name;
    const char* text;
};
struct FormMenu {
    const char* name;
    const char* title;
    std::span<const FormAction* const> entries;
};

}  // namespace tolvex::shell
