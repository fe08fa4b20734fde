#pragma once

#include <QIcon>
#include <QWidget>

class QMenu;

namespace tolvex::shell::qt {

// The small window that an X11 system tray embeds: it draws the icon over its whole area, shows
// the tooltip, and opens the menu when the right button is released over it. Pressing a
// button, a left click and a double click do nothing.
class XEmbedIconWindow : public QWidget {
  public:
    XEmbedIconWindow(const QIcon& icon, const QString& toolTip, QMenu& menu);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QIcon icon_;
    QMenu& menu_;
};

}  // namespace tolvex::shell::qt
