#pragma once

#include <QMainWindow>
#include <memory>

#include "main_window_core.h"
#include "shell_setup.h"
#include "ui_fmmain.h"

class QMenu;

namespace tolvex::shell {

class Application;
class AutoUpdateTimer;
class TrayIcon;

// The main window: the four update fields, the automatic-update switch, the status line, the
// tray icon, and the handlers of every event of the program.
class Tfmmain : public QMainWindow, private Ui::Tfmmain {
    Q_OBJECT

  public:
    // Builds the window from its form and the setup, and runs FormCreate; the window is not
    // shown yet.
    Tfmmain(Application& app, ShellSetup setup);
    ~Tfmmain() override;

    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void FormWindowStateChange(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void chk_autoupdateClick(QObject* Sender);
    void MenuItem2Click(QObject* Sender);
    void MenuItem3Click(QObject* Sender);
    void MenuItem4Click(QObject* Sender);
    void MenuItem5Click(QObject* Sender);
    void StaticText6Click(QObject* Sender);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void RunUpdate(update::UpdateMode mode);
    void OpenRegistrationPage();
    QLineEdit* EditOf(const TextField& field) const;
    // The texts of the four fields and the state of the check box.
    settings::StoredSettings FieldValues() const;
    void ShowValues(const settings::StoredSettings& values);
    void TrayIconShownChanged(bool shown);

    Application& app_;
    MainWindowCore core_;
    AutoUpdateTimer* Timer1;

    TrayIcon* systrayicon;
    // Set while the window is hidden because it was minimised to the tray.
    bool inTray_ = false;
    // Without a parent window, so that the About window, modal to the main window only, leaves
    // the tray menu usable.
    std::unique_ptr<QMenu> PopupMenu1;
    QAction* MenuItem4;
    QAction* MenuItem5;
};

// The main window, assigned before its creation handler runs.
extern Tfmmain* fmmain;

}  // namespace tolvex::shell
