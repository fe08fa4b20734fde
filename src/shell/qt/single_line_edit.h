#pragma once

class QLineEdit;

namespace tolvex::shell::qt {

// Keeps what the user puts into edit free of line breaks: of a paste or a drop only its first
// line stays, as in Windows' single-line edit, where Qt's edit would keep them all. A text that
// the program sets is left as it is, as Windows' edit leaves it.
void KeepSingleLine(QLineEdit& edit);

}  // namespace tolvex::shell::qt
