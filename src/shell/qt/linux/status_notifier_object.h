#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QMenu;

namespace tolvex::shell::qt {

// One picture of the icon as a StatusNotifierItem carries it: ARGB32 in network byte order.
struct SniIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using SniIconPixmapList = QList<SniIconPixmap>;

// The tooltip: icon name, pictures, title, text.
struct SniToolTip {
    QString iconName;
    SniIconPixmapList pixmaps;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const SniIconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniIconPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& toolTip);

// The object that a StatusNotifierItem host reads: the icon's pictures, its tooltip, the path
// of its com.canonical.dbusmenu menu, and the calls of a host that draws no menu itself.
// ContextMenu pops the menu up at the point given; Activate (a left click), SecondaryActivate
// (a middle click) and Scroll do nothing.
class StatusNotifierObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconThemePath READ Empty)
    Q_PROPERTY(QString IconName READ Empty)
    Q_PROPERTY(tolvex::shell::qt::SniIconPixmapList IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ Empty)
    Q_PROPERTY(tolvex::shell::qt::SniIconPixmapList OverlayIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionIconName READ Empty)
    Q_PROPERTY(tolvex::shell::qt::SniIconPixmapList AttentionIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ Empty)
    Q_PROPERTY(tolvex::shell::qt::SniToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)

  public:
    // The object path of the menu that goes with the item.
    static constexpr char kMenuPath[] = "/MenuBar";

    StatusNotifierObject(const QIcon& icon, const QString& toolTip, QMenu& menu, QObject* parent);

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return QStringLiteral("tolvex-client"); }
    QString Title() const { return toolTip_; }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString Empty() const { return {}; }
    SniIconPixmapList IconPixmap() const { return pixmaps_; }
    SniIconPixmapList NoPixmaps() const { return {}; }
    SniToolTip ToolTip() const { return {{}, {}, toolTip_, {}}; }
    bool ItemIsMenu() const { return false; }
    QDBusObjectPath Menu() const { return QDBusObjectPath(QString::fromLatin1(kMenuPath)); }

  public slots:
    void ContextMenu(int x, int y);
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

  signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private:
    QString toolTip_;
    SniIconPixmapList pixmaps_;
    QMenu& menu_;
};

// Makes the types above known to Qt's D-Bus; safe to call more than once.
void RegisterStatusNotifierTypes();

}  // namespace tolvex::shell::qt

Q_DECLARE_METATYPE(tolvex::shell::qt::SniIconPixmap)
Q_DECLARE_METATYPE(tolvex::shell::qt::SniToolTip)
