/*
 * Gives the window tests a controlled surrounding: recorded dialogs, a setup that keeps files,
 * clock, password and network in the test's hands, and the layout figures to compare with. A test
 * creates the fixture, takes a setup from it and hands that to the window. The recorder hooks into
 * the application object for as long as it lives. Missing prerequisites end the run through qFatal
 * instead of giving later checks false values.
 */
#include "shell_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>

#include "secret_store.h"

namespace tolvex::shell::qt::test {

DialogRecorder::DialogRecorder(QMessageBox::StandardButton answer,
                               std::function<void()> whileOpen) {
    // The handler keeps a pointer to this recorder, so the destructor has to remove it.
    App().SetDialogAnswerer([this, answer, whileOpen](QMessageBox& box) {
        // A dialog opened from whileOpen arrives here again before depth_ is lowered: the outer
        // one is recorded with depth 1, the inner one with 2.
        SeenDialog dialog{box.icon(), box.windowTitle(), box.text(), {}, {}, {}, ++depth_};
        for (QAbstractButton* button : box.buttons()) dialog.buttons << button->text();
        if (box.defaultButton() != nullptr) dialog.defaultButton = box.defaultButton()->text();
        if (box.escapeButton() != nullptr) dialog.escapeButton = box.escapeButton()->text();
        // Recorded before whileOpen runs, so an outer dialog comes ahead of those opened during
        // it.
        seen << dialog;
        if (whileOpen) whileOpen();
        --depth_;
        return answer;
    });
}

DialogRecorder::~DialogRecorder() { App().SetDialogAnswerer({}); }

ShellFixture::ShellFixture(PasswordStore store) : store_(store) {
    if (!dir_.isValid()) qFatal("no temporary directory");
    // The keyring outlives a single test, so a password left by an earlier one is removed first.
    if (store_ == PasswordStore::SessionKeyring) ProgramSecretStore()->Remove();
}

ShellSetup ShellFixture::Setup(std::chrono::milliseconds interval) const {
    ShellSetup setup = ProgramSetup(dir_.filePath(QStringLiteral("tolvex-client")).toStdString(),
                                    [] {
                                        return update::LocalDateTime{2026, 12, 22, 5, 7};
                                    },
                                    {"-", ":"});
    if (store_ == PasswordStore::InMemory) {
        setup.secretStore = std::make_unique<testsupport::MemorySecretStore>(memory_);
    }
    setup.autoUpdateInterval = interval;
    // An update that a test does not expect is refused at once instead of leaving the machine.
    setup.exchange.serviceHost = "127.0.0.1";
    setup.exchange.port = ClosedPort();
    return setup;
}

std::uint16_t ClosedPort() {
    // The system picks a free port, and the server's destruction on return closes it again.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) qFatal("cannot listen on loopback");
    return server.serverPort();
}

FormFile::FormFile(const QString& name) {
    QFile file(QStringLiteral(TOLVEX_FORMS_DIR "/") + name + QStringLiteral(".layout"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qFatal("cannot read %s", qPrintable(file.fileName()));
    }
    while (!file.atEnd()) {
        // Fields are split at blanks: "base centralwidget 400 200" gives a size of 400 by 200. A
        // control line has one more field before its numbers, which is skipped; lines of another
        // shape are ignored.
        const QStringList fact = QString::fromUtf8(file.readLine()).split(' ', Qt::SkipEmptyParts);
        // Trims the line break that readLine leaves on the last field.
        const auto number = [&](int field) { return fact.value(field).trimmed().toInt(); };
        if (fact.value(0) == u"window" && fact.size() == 6) {
            geometry_[fact[1]] = QRect(number(2), number(3), number(4), number(5));
        } else if (fact.value(0) == u"control" && fact.size() == 7) {
            geometry_[fact[1]] = QRect(number(3), number(4), number(5), number(6));
        } else if (fact.value(0) == u"base" && fact.size() == 4) {
            baseSize_[fact[1]] = QSize(number(2), number(3));
        }
    }
}

QRect FormFile::Geometry(const QString& widget) const {
    if (!geometry_.contains(widget)) qFatal("the form places no %s", qPrintable(widget));
    return geometry_[widget];
}

QSize FormFile::BaseSize(const QString& widget) const {
    if (!baseSize_.contains(widget)) qFatal("the form gives %s no base size", qPrintable(widget));
    return baseSize_[widget];
}

QAction* TrayMenuItem(QObject& window, const char* name) { return Control<QAction>(window, name); }

void FillFields(QObject& window) {
    Control<QLineEdit>(window, "ed_userdomain")->setText("host");
    Control<QLineEdit>(window, "ed_account")->setText("account");
    Control<QLineEdit>(window, "ed_pass")->setText("secret");
}

}  // namespace tolvex::shell::qt::test
