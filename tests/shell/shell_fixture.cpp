#include "shell_fixture.h"

#include <QMenu>
#include <QPushButton>
#include <QTcpServer>

#include "secret_store.h"

namespace tolvex::shell::test {

DialogRecorder::DialogRecorder(QMessageBox::StandardButton answer,
                               std::function<void()> whileOpen) {
    App().SetDialogAnswerer([this, answer, whileOpen](QMessageBox& box) {
        // The depth is raised before whileOpen runs, so a dialog opened from within it is recorded
        // with depth 2.
        SeenDialog dialog{box.icon(), box.windowTitle(), box.text(), {}, {}, {}, ++depth_};
        for (QAbstractButton* button : box.buttons()) dialog.buttons << button->text();
        if (box.defaultButton() != nullptr) dialog.defaultButton = box.defaultButton()->text();
        if (box.escapeButton() != nullptr) dialog.escapeButton = box.escapeButton()->text();
        seen << dialog;
        if (whileOpen) whileOpen();
        --depth_;
        return answer;
    });
}

// The callback holds this, so it must not outlive the recorder.
DialogRecorder::~DialogRecorder() { App().SetDialogAnswerer({}); }

ShellFixture::ShellFixture() {
    if (!dir_.isValid()) qFatal("no temporary directory");
    // Clears a password left by an earlier run, which a new window could otherwise load.
    settings::MakeSecretServiceStore(ServiceAddress())->Remove();
}

ShellSetup ShellFixture::Setup(std::chrono::milliseconds interval) const {
    ShellSetup setup = ProgramSetup(dir_.filePath(QStringLiteral("tolvex-client")).toStdString());
    setup.clock = [] { return update::LocalDateTime{2026, 12, 22, 5, 7}; };
    setup.timeStampFormat = {"-", ":"};
    setup.autoUpdateInterval = interval;
    // An update that a test does not expect is refused at once instead of leaving the machine.
    setup.exchange.serviceHost = "127.0.0.1";
    setup.exchange.port = ClosedPort();
    return setup;
}

std::uint16_t ClosedPort() {
    // The system picks a free port; the listener closes on return, so connections to it are
    // refused.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) qFatal("cannot listen on loopback");
    return server.serverPort();
}

QAction* TrayMenuItem(QObject& window, const char* name) { return Control<QAction>(window, name); }

}  // namespace tolvex::shell::test
