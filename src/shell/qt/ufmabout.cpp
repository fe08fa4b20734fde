#include "ufmabout.h"

#include <QKeyEvent>
#include <QPushButton>

#include "window_placement.h"

namespace tolvex::shell::qt {

Tfmabout* fmabout = nullptr;

Tfmabout::Tfmabout(QWidget* owner) : QDialog(owner) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Modal to the main window only: an application-modal window would also block the tray
    // icon, whose menu must still work while this window is open.
    setWindowModality(Qt::WindowModal);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
}

Tfmabout::~Tfmabout() {
    if (fmabout == this) fmabout = nullptr;
}

void Tfmabout::Button1Click(QObject* /*Sender*/) { close(); }

void Tfmabout::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button, so Escape leaves it open.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfmabout::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) CentreOnScreen(*this);
    QDialog::showEvent(event);
}

}  // namespace tolvex::shell::qt
