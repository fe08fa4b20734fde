#include "xembed_icon_window.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tolvex::shell::qt {
namespace {

// The size most trays give their icons; the tray sets its own when it embeds the window.
constexpr int kIconSize = 22;

}  // namespace

XEmbedIconWindow::XEmbedIconWindow(const QIcon& icon, const QString& toolTip, QMenu& menu)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint),
      icon_(icon),
      menu_(menu) {
    setObjectName(QStringLiteral("systrayicon-xembed"));
    // A name of its own, so that nothing takes the icon for the main window, which bears the
    // application's name.
    setWindowTitle(toolTip + QStringLiteral(" tray icon"));
    setToolTip(toolTip);
    // The program is never the active one while the pointer rests on its icon.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kIconSize, kIconSize);
    setMinimumSize(kIconSize / 2, kIconSize / 2);
}

void XEmbedIconWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    icon_.paint(&painter, rect());
}

void XEmbedIconWindow::mousePressEvent(QMouseEvent* event) { event->accept(); }

void XEmbedIconWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint())) {
        menu_.popup(event->globalPosition().toPoint());
    }
}

void XEmbedIconWindow::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace tolvex::shell::qt
