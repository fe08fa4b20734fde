#include "tray_icon.h"

#include <algorithm>

#include "status_notifier_item.h"
#include "xembed_tray_icon.h"

namespace tolvex::shell::qt {

TrayIcon::TrayIcon(const QIcon& icon, const QString& toolTip, QMenu& menu, QObject* parent)
    : QObject(parent), icon_(icon), toolTip_(toolTip), menu_(menu) {
    // In the order of preference. A StatusNotifierItem host draws the icon at its own size and
    // the menu itself; xfce4-panel 4.18, which runs both, keeps this X11 icon off its bar, and
    // after a restart its X11 half may be there first.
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
    const auto running = std::ranges::find_if(
        protocols_, [](const TrayProtocol* protocol) { return protocol->HostPresent(); });
    TrayProtocol* preferred = running == protocols_.end() ? nullptr : *running;
    // The icon stays with its host while that runs. A host of the preferred kind that appears
    // meanwhile takes the icon over once it shows it, so that the icon is never away between.
    if (current_ == nullptr || !current_->HostPresent() ||
        (preferred != nullptr && preferred->IsShown())) {
        current_ = preferred;
    }
    for (TrayProtocol* protocol : protocols_) {
        protocol->SetWanted(protocol == current_ || protocol == preferred);
    }
    choosing_ = false;
    const bool shown = current_ != nullptr && current_->IsShown();
    if (shown == shown_) return;
    shown_ = shown;
    emit IconShownChanged(shown);
}

}  // namespace tolvex::shell::qt
