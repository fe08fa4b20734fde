#include "tray_icon.h"

#include <algorithm>

#include "status_notifier_item.h"
#include "xembed_tray_icon.h"

namespace tolvex::shell::qt {

TrayIcon::TrayIcon(const QIcon& icon, const QString& toolTip, QMenu& menu, QObject* parent)
    : QObject(parent), icon_(icon), toolTip_(toolTip), menu_(menu) {
    // A desktop that runs both (xfce4-panel) draws a StatusNotifierItem's menu itself.
    protocols_ = {new StatusNotifierItem(icon, toolTip, menu, this),
                  new XEmbedTrayIcon(icon, toolTip, menu, this)};
    for (TrayProtocol* protocol : protocols_) {
        connect(protocol, &TrayProtocol::Changed, this, &TrayIcon::Choose);
    }
}

void TrayIcon::Show() {
    if (showing_) return;
    showing_ = true;
    for (TrayProtocol* protocol : protocols_) protocol->Watch();
    Choose();
}

void TrayIcon::Choose() {
    if (!showing_ || choosing_) return;
    choosing_ = true;
    // The icon stays with its host while that runs, even when one of the other kind starts.
    if (current_ == nullptr || !current_->HostPresent()) {
        const auto running = std::ranges::find_if(
            protocols_, [](const TrayProtocol* protocol) { return protocol->HostPresent(); });
        current_ = running == protocols_.end() ? nullptr : *running;
    }
    for (TrayProtocol* protocol : protocols_) protocol->SetWanted(protocol == current_);
    choosing_ = false;
    const bool shown = current_ != nullptr && current_->IsShown();
    if (shown == shown_) return;
    shown_ = shown;
    emit IconShownChanged(shown);
}

}  // namespace tolvex::shell::qt
