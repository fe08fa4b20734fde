#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "main_window_presenter.h"
#include "shell_setup.h"
#include "ui_fmmain.h"

class QMenu;

namespace tolvex::shell::qt {

class Application;
class AutoUpdateTimer;
class HiddenMemo;
class TrayIcon;

// The main window, drawn with Qt Widgets for the presenter, which decides everything: this
// class builds the form, hands each event to the presenter's handler and carries out the
// presenter's primitives.
class Tfmmain : public QMainWindow, private Ui::Tfmmain, private MainWindowView {
    Q_OBJECT

  public:
    // Builds the window from its form and the setup, and runs FormCreate; the window is not
    // shown yet.
    Tfmmain(Application& app, ShellSetup setup);
    ~Tfmmain() override;

    MainWindowPresenter& Presenter() { return presenter_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* EditOf(std::string_view control) const;

    std::string FieldText(std::string_view control) const override;
    void SetFieldText(std::string_view control, const std::string& text) override;
    bool AutoUpdateChecked() const override;
    void SetAutoUpdateChecked(bool checked) override;
    void SetMemoText(std::string text) override;
    void SetStatusText(const std::string& text) override;
    bool StartTimer() override;
    void StopTimer() override;
    bool Visible() const override;
    bool Minimized() const override;
    void ShowCentred() override;
    void BringToFront() override;
    void HideMinimized() override;
    void ShowTrayIcon(const std::string& tooltip) override;
    bool IconShown() const override;
    DialogButton Ask(const MessageDialog& dialog, DialogOwner owner) override;
    void SetUpForm(const FormSetup& setup) override;
    void OpenUrl(const std::string& url) override;
    void ShowAboutModal() override;
    bool AboutOpen() const override;
    void CloseAbout() override;
    void RequestClose() override;
    void Quit(int exitCode) override;
    void Kill(int exitCode) override;

    Application& app_;
    MainWindowPresenter presenter_;
    HiddenMemo* memo_;  // Memo1
    AutoUpdateTimer* Timer1;
    // Made when the presenter shows it, with the tooltip it gives.
    TrayIcon* systrayicon = nullptr;
    // Without a parent window, so that the About window, modal to the main window only, leaves
    // the tray menu usable.
    std::unique_ptr<QMenu> PopupMenu1;
    QAction* MenuItem4;
    QAction* MenuItem5;
};

// The main window, assigned before its creation handler runs.
extern Tfmmain* fmmain;

}  // namespace tolvex::shell::qt
