/*
 * Checks the text after each user edit and, if it holds a CR, LF or NUL, rewrites it through
 * KeepFirstLineOfInsert.
 */
#include "single_line_edit.h"

#include <QLineEdit>

#include "main_window_presenter.h"

namespace tolvex::shell::qt {

void KeepSingleLine(QLineEdit& edit) {
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString& text) {
        if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) &&
            !text.contains(QChar(QChar::Null))) {
            return;
        }
        // The rule works on UTF-8 bytes, the cursor on UTF-16 units.
        std::size_t cursor =
            static_cast<std::size_t>(text.left(edit.cursorPosition()).toUtf8().size());
        const std::string kept = KeepFirstLineOfInsert(text.toStdString(), cursor);
        // setText does not emit textEdited, so this handler is not re-entered; it moves the cursor
        // to the end, so the position is set afterwards.
        edit.setText(QString::fromStdString(kept));
        edit.setCursorPosition(static_cast<int>(
            QString::fromUtf8(kept.data(), static_cast<qsizetype>(cursor)).size()));
    });
}

}  // namespace tolvex::shell::qt
