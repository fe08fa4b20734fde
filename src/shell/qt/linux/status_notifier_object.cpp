#include "status_notifier_object.h"

#include <QCursor>
#include <QDBusMetaType>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QtEndian>

namespace tolvex::shell::qt {
namespace {

// The sizes that hosts draw; each takes the nearest and scales it.
constexpr int kPixmapSizes[] = {16, 22, 32};

SniIconPixmapList Pixmaps(const QIcon& icon) {
    SniIconPixmapList pixmaps;
    for (int size : kPixmapSizes) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        SniIconPixmap pixmap{image.width(), image.height(), {}};
        pixmap.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const SniIconPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniIconPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

void RegisterStatusNotifierTypes() {
    qDBusRegisterMetaType<SniIconPixmap>();
    qDBusRegisterMetaType<SniIconPixmapList>();
    qDBusRegisterMetaType<SniToolTip>();
}

StatusNotifierObject::StatusNotifierObject(const QIcon& icon, const QString& toolTip, QMenu& menu,
                                           QObject* parent)
    : QObject(parent), toolTip_(toolTip), pixmaps_(Pixmaps(icon)), menu_(menu) {
    RegisterStatusNotifierTypes();
}

void StatusNotifierObject::ContextMenu(int x, int y) {
    // A host that gives no point leaves the menu at the pointer. Popped up from the event loop,
    // after the call has been answered, as the menu grabs the pointer.
    const QPoint at = (x == 0 && y == 0) ? QCursor::pos() : QPoint(x, y);
    QTimer::singleShot(0, &menu_, [this, at] { menu_.popup(at); });
}

// A left click, a middle click and the wheel over the icon are not wired to anything.
void StatusNotifierObject::Activate(int /*x*/, int /*y*/) {}
void StatusNotifierObject::SecondaryActivate(int /*x*/, int /*y*/) {}
void StatusNotifierObject::Scroll(int /*delta*/, const QString& /*orientation*/) {}

}  // namespace tolvex::shell::qt
