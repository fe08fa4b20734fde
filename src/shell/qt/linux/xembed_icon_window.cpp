#include "xembed_icon_window.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tolvex::shell::qt {
namespace {

// The cell that the window asks of a tray, in the tray's own pixels: the size most trays give
// their icons. Trays that size an icon themselves (tint2, xfce4-panel) resize the window.
constexpr int kCellPixels = 22;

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
    // A tray that sizes the icon by the window's request (trayer, through GtkSocket) reads the
    // minimum size as soon as it is asked to embed the window, which is before the window is
    // shown: the native window is made first, so that Qt writes the hint onto it at once. The
    // tray's pixels are the screen's, whatever the program's scale.
    winId();
    const int side = static_cast<int>(std::ceil(kCellPixels / devicePixelRatioF()));
    setMinimumSize(side, side);
    resize(side, side);
}

void XEmbedIconWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The largest square of the area the tray gave, in its middle.
    QRect square(0, 0, std::min(width(), height()), std::min(width(), height()));
    square.moveCenter(rect().center());
    icon_.paint(&painter, square);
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
