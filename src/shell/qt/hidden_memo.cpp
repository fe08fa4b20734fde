#include "hidden_memo.h"

namespace tolvex::shell {

HiddenMemo::HiddenMemo(QWidget* parent) : QWidget(parent) {}

}  // namespace tolvex::shell
