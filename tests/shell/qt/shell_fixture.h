#pragma once

#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "application.h"
#include "memory_secret_store.h"
#include "shell_setup.h"

namespace tolvex::shell::qt::test {

inline Application& App() { return *static_cast<Application*>(QCoreApplication::instance()); }

// A message dialog as the user would have seen it.
struct SeenDialog {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QStringList buttons;  // captions, in the dialog's order
    QString defaultButton;
    QString escapeButton;
    int depth;  // 1 for a dialog opened while no other was open
};

// Answers every message dialog of the program in place of the user and records it, so that no
// test blocks on one. whileOpen runs while the dialog counts as open.
class DialogRecorder {
  public:
    explicit DialogRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok,
                            std::function<void()> whileOpen = {});
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    QList<SeenDialog> seen;

  private:
    int depth_ = 0;
};

// Where the windows of a test keep the password: in memory, unless storing and loading the
// password is what the test is about.
enum class PasswordStore { InMemory, SessionKeyring };

// A temporary directory standing for the executable's, so tolvex.ini lands in it, and an empty
// password entry: in memory, shared by every setup of the fixture, or in the test session's
// keyring of scripts/with-keyring.
class ShellFixture {
  public:
    explicit ShellFixture(PasswordStore store = PasswordStore::InMemory);

    // The program's setup with the executable in the directory, the fixture's password store, a
    // clock fixed at 2026-12-22 05:07, the separators "-" and ":", the service on a closed
    // loopback port, and the timer's interval (ten minutes unless a test needs ticks).
    ShellSetup Setup(std::chrono::milliseconds interval = std::chrono::minutes(10)) const;
    QString IniPath() const { return dir_.filePath(QStringLiteral("tolvex.ini")); }
    QString DirPath() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    PasswordStore store_;
    testsupport::MemorySecretStore memory_;
};

// The text of the dialog for unhandled failures, as the dialog shows it.
inline QString FailureText(const std::string& message) {
    return QString::fromStdString(FailureDialogText(message));
}

// A loopback port on which nothing listens, so that a connection to it is refused.
std::uint16_t ClosedPort();

// The control with that objectName in window, failing the test when there is none.
template <typename Widget>
Widget* Control(QObject& window, const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no control %s", name);
    return found;
}

// Fills host label, account and password, so that an update gets past the input check.
void FillFields(QObject& window);

// The geometry that a form file (resources/*.ui) gives its widgets, the one source of the
// windows' layout, as the build's reader of the forms wrote it out (forms/*.layout).
class FormFile {
  public:
    // "fmmain" or "fmabout"; fails the test when it cannot be read.
    explicit FormFile(const QString& name);
    // The widget's geometry property.
    QRect Geometry(const QString& widget) const;
    // The widget's baseSize property; the main window's client area below the menu bar.
    QSize BaseSize(const QString& widget) const;

  private:
    QHash<QString, QRect> geometry_;
    QHash<QString, QSize> baseSize_;
};

// An entry of the tray menu, which has no parent window but whose entries the window owns.
QAction* TrayMenuItem(QObject& window, const char* name);

}  // namespace tolvex::shell::qt::test

// QTEST_MAIN, with the program's own application object.
#define TOLVEX_SHELL_TEST_MAIN(TestClass)               \
    int main(int argc, char** argv) {                   \
        tolvex::shell::qt::Application app(argc, argv); \
        TestClass test;                                 \
        return QTest::qExec(&test, argc, argv);         \
    }
