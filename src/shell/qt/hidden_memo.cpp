/*
 * Builds the memo as a plain widget that starts empty.
 */
#include "hidden_memo.h"

namespace tolvex::shell::qt {

HiddenMemo::HiddenMemo(QWidget* parent) : QWidget(parent) {}

}  // namespace tolvex::shell::qt
