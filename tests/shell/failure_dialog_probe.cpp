// A program that meets the dialog for unhandled failures and answers it as a user would, with
// the key or action named by its first argument; test_application watches how it ends.
//   failure_dialog_probe escape|closebox|ok        report a failure directly
//   failure_dialog_probe update DIR                 a failed manual update, answered by Escape,
//                                                   from a main window whose executable is in DIR
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "application.h"
#include "shell_fixture.h"
#include "ufmmain.h"

using namespace tolvex::shell;

int main(int argc, char** argv) {
    Application app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);

    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        answer.stop();
        if (mode == "closebox") {
            box->close();
        } else if (mode == "ok") {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    answer.start(10);

    if (mode == "update") {
        ShellSetup setup = ProgramSetup((args.value(2) + "/tolvex-client").toStdString());
        setup.exchange.serviceHost = "127.0.0.1";
        setup.exchange.port = test::ClosedPort();
        Tfmmain window(app, setup);
        test::Control<QLineEdit>(window, "ed_userdomain")->setText("host");
        test::Control<QLineEdit>(window, "ed_account")->setText("account");
        test::Control<QLineEdit>(window, "ed_pass")->setText("secret");
        test::Control<QPushButton>(window, "Button1")->click();
    } else {
        app.ReportFailure("Probe failure");
    }
    std::puts("went on");
    return 0;
}
