#include "application.h"

#include <QGridLayout>
#include <QIcon>
#include <QLocale>
#include <QPushButton>
#include <cstdlib>

#include "lookup_ahead_store.h"
#include "shell_setup.h"
#include "time_stamp_format.h"
#include "ufmmain.h"

// Outside any namespace, as Qt's resource macro requires. The resources live in a static
// library, whose unreferenced registration code the linker would otherwise drop.
static void RegisterResources() { Q_INIT_RESOURCE(tolvex); }

namespace tolvex::shell {
namespace {

// Room for a title bar's icon, a short title and its buttons on the common window managers.
constexpr int kMessageBoxMinimumWidth = 240;

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    RegisterResources();
    // The display name stays unset: Qt would append it to every window title.
    setApplicationName(kApplicationTitle);
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.png")));
    // The window hides to the tray; only the close path ends the program.
    setQuitOnLastWindowClosed(false);
}

ShellSetup Application::MainWindowSetup() const {
    return ProgramSetup(applicationFilePath().toStdString(), LocalNow,
                        TimeStampFormatOf(QLocale()));
}

int Application::Run() {
    ShellSetup setup = MainWindowSetup();
    // The keyring answers while the window is being built.
    setup.secretStore = std::make_unique<LookupAheadStore>(std::move(setup.secretStore));
    Tfmmain window(*this, std::move(setup));
    window.show();
    return exec();
}

void Application::ReportFailure(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle,
                    QString::fromStdString(FailureDialogText(message)),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    if (Ask(box) != QMessageBox::Ok) std::_Exit(kKilledExitCode);
}

void Application::ShowWarning(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWarningTitle),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    box.setEscapeButton(QMessageBox::Ok);
    // Sized for its short text alone, the box is so narrow that window managers cut its title
    // to "..." beside the title bar's icon and buttons; a row of the box's own layout keeps it
    // wider.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(kMessageBoxMinimumWidth, 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    Ask(box);
}

QMessageBox::StandardButton Application::Ask(QMessageBox& box) {
    ++openDialogs_;
    const auto answer =
        answerer_ ? answerer_(box) : static_cast<QMessageBox::StandardButton>(box.exec());
    --openDialogs_;
    return answer;
}

}  // namespace tolvex::shell
