#include "xembed_tray_icon.h"

#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "xembed_icon_window.h"

namespace tolvex::shell::qt {
namespace {

// The tray's opcode that asks it to embed a window.
constexpr uint32_t kRequestDock = 0;

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The number of the X screen that the program is on: the one DISPLAY names, as for every client.
int ScreenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
    std::free(host);
    return screen;
}

xcb_window_t RootOf(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (i == screen) return it.data->root;
    }
    return XCB_WINDOW_NONE;
}

}  // namespace

XEmbedTrayIcon::XEmbedTrayIcon(const QIcon& icon, const QString& toolTip, QMenu& menu,
                               QObject* parent)
    : TrayProtocol(parent), icon_(icon), toolTip_(toolTip), menu_(menu) {}

XEmbedTrayIcon::~XEmbedTrayIcon() {
    if (connection_ != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
    delete window_;
}

xcb_atom_t XEmbedTrayIcon::Atom(const char* name) const {
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void XEmbedTrayIcon::Watch() {
    // Other platforms may answer for X11 too (offscreen does, with no connection).
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    connection_ = x11->connection();
    const int screen = ScreenNumber();
    root_ = RootOf(connection_, screen);
    selection_ = Atom(("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str());
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (root_ == XCB_WINDOW_NONE || selection_ == XCB_ATOM_NONE || xfixes == nullptr ||
        xfixes->present == 0) {
        connection_ = nullptr;
        return;
    }
    selectionNotify_ = static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    // The version must be agreed before the extension's requests are used.
    std::free(xcb_xfixes_query_version_reply(
        connection_,
        xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_xfixes_select_selection_input(connection_, root_, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Asked once, after the events were asked for, so that no change falls between the two.
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_),
                                      nullptr),
        &std::free);
    if (owner && owner->owner != XCB_WINDOW_NONE) OwnerChanged(owner->owner);
}

bool XEmbedTrayIcon::nativeEventFilter(const QByteArray& eventType, void* message,
                                       qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == selectionNotify_) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != selection_) return false;
        // A destroyed owner window or a closed owner leaves the selection without an owner.
        OwnerChanged(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                         ? notify->owner
                         : xcb_window_t{XCB_WINDOW_NONE});
    } else if (type == XCB_REPARENT_NOTIFY && window_ != nullptr) {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (reparent->window != static_cast<xcb_window_t>(window_->winId())) return false;
        // Inside the tray's window it is embedded; back on the root window it is not.
        const bool embedded = reparent->parent != root_;
        // Shown once it is inside the tray: a tray that has just started (trayer) gives a window
        // that is already mapped when it takes it no room.
        if (embedded) window_->show();
        if (embedded != embedded_) {
            embedded_ = embedded;
            emit Changed();
        }
    }
    return false;
}

void XEmbedTrayIcon::OwnerChanged(xcb_window_t owner) {
    if (owner == owner_) return;
    // Whatever held the icon is gone: its window goes too, as the X server maps a window that
    // its embedder leaves behind onto the root window.
    Undock();
    owner_ = owner;
    if (wanted_ && HostPresent()) Dock();
    emit Changed();
}

void XEmbedTrayIcon::SetWanted(bool wanted) {
    if (wanted == wanted_) return;
    wanted_ = wanted;
    if (!wanted) {
        Undock();
        emit Changed();
    } else if (HostPresent()) {
        Dock();
    }
}

void XEmbedTrayIcon::Dock() {
    window_ = new XEmbedIconWindow(icon_, toolTip_, menu_);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = owner_;
    request.type = Atom("_NET_SYSTEM_TRAY_OPCODE");
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = kRequestDock;
    request.data.data32[2] = static_cast<uint32_t>(window_->winId());
    xcb_send_event(connection_, 0, owner_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection_);
}

void XEmbedTrayIcon::Undock() {
    embedded_ = false;
    if (window_ == nullptr) return;
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
}

}  // namespace tolvex::shell::qt
