#pragma once

#include <QWidget>
#include <string>
#include <utility>

namespace tolvex::shell::qt {

// Memo1: the multi-line text that holds the body of the last reply. It is never shown, so it
// keeps the text as it came instead of laying it out as an editor would, which for a reply of
// megabytes costs seconds and several times the reply's size in memory.
class HiddenMemo : public QWidget {
    Q_OBJECT

  public:
    explicit HiddenMemo(QWidget* parent = nullptr);

    void SetText(std::string text) { text_ = std::move(text); }
    // UTF-8, as the reply was decoded.
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace tolvex::shell::qt
