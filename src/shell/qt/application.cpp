#include "application.h"

#include <QGridLayout>
#include <QIcon>
#include <QLocale>
#include <QPushButton>

#include "session_end.h"
#include "shell_setup.h"
#include "shell_texts.h"
#include "time_stamp_format.h"
#include "ufmmain.h"

// Outside any namespace, as Qt's resource macro requires. The resources live in a static
// library, whose unreferenced registration code the linker would otherwise drop.
static void RegisterResources() { Q_INIT_RESOURCE(tolvex); }

namespace tolvex::shell::qt {
namespace {

// Room for a title bar's icon, a short title and its buttons on the common window managers.
constexpr int kMessageBoxMinimumWidth = 240;

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    RegisterResources();
    // The display name stays unset: Qt would append it to every window title.
    setApplicationName(QString::fromUtf8(texts::kApplicationTitle));
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.png")));
    // The window hides to the tray; only the close path ends the program.
    setQuitOnLastWindowClosed(false);
}

ShellSetup Application::MainWindowSetup() const {
    return ProgramSetup(applicationFilePath().toStdString(), LocalNow,
                        TimeStampFormatOf(QLocale()));
}

int Application::Run() {
    Tfmmain window(*this, MainWindowSetup());
    const SessionEnd sessionEnd(nullptr, window.Presenter());
    window.Presenter().Show();
    return exec();
}

DialogButton Application::ShowMessageDialog(QWidget* parent, const MessageDialog& dialog) {
    QMessageBox box(dialog.icon == DialogIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                    QString::fromStdString(dialog.title), QString::fromStdString(dialog.text),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    const auto standard = [](DialogButton button) {
        return button == DialogButton::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
    };
    for (const DialogButton button : dialog.buttons) {
        box.addButton(standard(button))->setText(QString::fromUtf8(CaptionOf(button)));
    }
    box.setDefaultButton(standard(dialog.defaultButton));
    box.setEscapeButton(box.button(standard(dialog.escapeButton)));
    // Sized for a short text alone, the box is so narrow that window managers cut its title to
    // "..." beside the title bar's icon and buttons; a row of the box's own layout keeps it
    // wider.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(kMessageBoxMinimumWidth, 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const auto answer =
        answerer_ ? answerer_(box) : static_cast<QMessageBox::StandardButton>(box.exec());
    // Escape and the close box answer with the escape button.
    return answer == QMessageBox::Ok ? DialogButton::Ok : DialogButton::Cancel;
}

}  // namespace tolvex::shell::qt
