// A program that runs one way of ending, so that application_test can watch how the process
// ends: its exit code, what it printed, and what it stored in DIR.
//   shell_probe escape|closebox|ok DIR   a failure reported, its dialog answered by that key or
//                                        action; "went on" is printed when the program goes on
//   shell_probe update DIR               a failed manual update, its dialog answered by Escape
//   shell_probe close DIR                "關閉" in the tray menu while the event loop runs
//   shell_probe close-about DIR          the same while the About window is open; "about
//                                        closed" is printed when its modal loop has ended
//   shell_probe hidden-ok DIR            a failure reported while the window is in the tray and
//                                        answered by OK; "still running" is printed when the
//                                        event loop outlives the dialog, then "關閉" follows
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "application.h"
#include "memory_secret_store.h"
#include "shell_fixture.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;

namespace {

// Answers the first message dialog that opens, as the user would.
void AnswerTheDialog(QTimer& poll, const QString& mode) {
    QObject::connect(&poll, &QTimer::timeout, [&poll, mode] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        poll.stop();
        if (mode == "closebox") {
            box->close();
        } else if (mode == "ok") {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    poll.start(10);
}

}  // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    const QString mode = app.arguments().value(1);
    ShellSetup setup = ProgramSetup((app.arguments().value(2) + "/tolvex-client").toStdString(),
                                    [] { return tolvex::update::LocalDateTime{}; }, {});
    // What is stored is judged by the settings file alone.
    setup.secretStore = std::make_unique<tolvex::testsupport::MemorySecretStore>();
    setup.exchange.serviceHost = "127.0.0.1";
    setup.exchange.port = test::ClosedPort();

    QTimer poll;
    if (mode == "close" || mode == "close-about" || mode == "hidden-ok") {
        Tfmmain window(app, std::move(setup));
        window.show();
        QAction* close = test::TrayMenuItem(window, "MenuItem5");
        if (mode == "hidden-ok") {
            window.hide();  // in the tray
            AnswerTheDialog(poll, "ok");
            QTimer::singleShot(0, [&] {
                window.Presenter().ReportFailure("Probe failure");
                QTimer::singleShot(100, [&] {
                    std::puts("still running");
                    close->trigger();
                });
            });
        } else if (mode == "close-about") {
            QTimer::singleShot(0, [&] {
                test::Control<QAction>(window, "MenuItem3")->trigger();
                std::puts("about closed");
            });
            QTimer::singleShot(50, close, &QAction::trigger);
        } else {
            QTimer::singleShot(0, close, &QAction::trigger);
        }
        return app.exec();
    }

    AnswerTheDialog(poll, mode);
    Tfmmain window(app, std::move(setup));
    if (mode == "update") {
        for (const char* name : {"ed_userdomain", "ed_account", "ed_pass"}) {
            test::Control<QLineEdit>(window, name)->setText("x");
        }
        test::Control<QPushButton>(window, "Button1")->click();
    } else {
        window.Presenter().ReportFailure("Probe failure");
    }
    std::puts("went on");
    return 0;
}
