#include "ufmmain.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "application.h"
#include "auto_update_timer.h"
#include "hidden_memo.h"
#include "shell_texts.h"
#include "single_line_edit.h"
#include "tray_icon.h"
#include "ufmabout.h"
#include "window_placement.h"

namespace tolvex::shell::qt {

Tfmmain* fmmain = nullptr;

namespace {

// The form's font, with Ming-style Traditional Chinese faces standing in where it is missing.
QFont FormFont() {
    static const QString family = [] {
        const QString name = QString::fromUtf8(texts::kFormFontName);
        QStringList substitutes;
        for (const char* face : texts::kFormFontSubstitutes) substitutes << QString::fromUtf8(face);
        QFont::insertSubstitutions(name, substitutes);
        return name;
    }();
    QFont font(family);
    font.setPixelSize(texts::kFormFontPixelHeight);
    font.setStyleHint(QFont::Serif);
    return font;
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

Tfmmain::Tfmmain(Application& app, ShellSetup setup)
    : app_(app), presenter_(*this, std::move(setup)) {
    fmmain = this;
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The form's Memo1 is a plain placeholder; a HiddenMemo takes its place, name and tab place.
    auto* memo = new HiddenMemo(centralwidget);
    memo->setObjectName(Memo1->objectName());
    memo->setGeometry(Memo1->geometry());
    memo->setEnabled(Memo1->isEnabled());
    memo->setVisible(false);
    // Qt puts a new widget last in the focus chain, and moves one only between widgets that
    // take the focus: for the moment the memo and the placeholder after Button1 do.
    memo->setFocusPolicy(Qt::TabFocus);
    Memo1->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(Button1, memo);
    memo->setFocusPolicy(Qt::NoFocus);
    delete Memo1;
    Memo1 = memo_ = memo;

    setFont(FormFont());
    QFont linkFont = FormFont();
    linkFont.setUnderline(true);
    StaticText6->setFont(linkFont);
    QPalette linkPalette = StaticText6->palette();
    linkPalette.setColor(
        QPalette::WindowText,
        QColor(texts::kLinkColour.red, texts::kLinkColour.green, texts::kLinkColour.blue));
    StaticText6->setPalette(linkPalette);
    StaticText6->installEventFilter(this);
    // The menu bar keeps the desktop's menu font; its one entry is the default, drawn in bold.
    QFont menuFont = QApplication::font(MainMenu1);
    menuFont.setBold(true);
    MainMenu1->setFont(menuFont);

    // The parent domain is sent and stored as typed: a combo box would complete a prefix of its
    // item, or the item in other letter case, into the item itself. (Enter adds nothing to the
    // list: the form sets no insertion.)
    cb_maindomain->setCompleter(nullptr);

    Timer1 = new AutoUpdateTimer(presenter_.AutoUpdateInterval(), this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    PopupMenu1 = std::make_unique<QMenu>();
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Owned by the window, so that they are found with it while the menu has no parent.
    MenuItem4 = new QAction(QString::fromUtf8(texts::kOpenCaption), this);
    MenuItem4->setObjectName(QStringLiteral("MenuItem4"));
    MenuItem5 = new QAction(QString::fromUtf8(texts::kCloseCaption), this);
    MenuItem5->setObjectName(QStringLiteral("MenuItem5"));
    PopupMenu1->addActions({MenuItem4, MenuItem5});

    MainWindowPresenter& p = presenter_;
    connect(Button1, &QPushButton::clicked, this, [&p] { p.Button1Click(); });
    connect(chk_autoupdate, &QCheckBox::clicked, this, [&p] { p.chk_autoupdateClick(); });
    connect(Timer1, &AutoUpdateTimer::Tick, this, [&p] { p.Timer1Timer(); });
    connect(MenuItem2, &QAction::triggered, this, [&p] { p.MenuItem2Click(); });
    connect(MenuItem3, &QAction::triggered, this, [&p] { p.MenuItem3Click(); });
    connect(MenuItem4, &QAction::triggered, this, [&p] { p.MenuItem4Click(); });
    connect(MenuItem5, &QAction::triggered, this, [&p] { p.MenuItem5Click(); });

    presenter_.FormCreate();
}

void Tfmmain::SetUpForm(const FormSetup& setup) {
    const QString parentDomain = Utf8(setup.parentDomain);
    MenuItem1->setTitle(parentDomain);
    cb_maindomain->addItem(parentDomain);
    // No field takes a line break either, whatever is pasted or dropped into it.
    for (const std::string_view field : setup.fields) {
        EditOf(field)->setMaxLength(std::numeric_limits<int>::max());
        KeepSingleLine(*EditOf(field));
    }
    StaticText6->setText(Utf8(setup.linkCaption));
    const int captionWidth = StaticText6->fontMetrics().boundingRect(StaticText6->text()).width();
    StaticText6->resize(std::max(StaticText6->width(), captionWidth), StaticText6->height());
    EditOf(setup.initialFocus)->setFocus();
    // The form gives the client area below the menu bar, where its positions start, as the
    // central widget's base size; the menu bar's height depends on the desktop's font and on
    // the title just given.
    resize(centralwidget->baseSize() + QSize(0, MainMenu1->sizeHint().height()));
    FloatOnTilingDesktop(*this);
}

Tfmmain::~Tfmmain() {
    if (fmmain == this) fmmain = nullptr;
}

QLineEdit* Tfmmain::EditOf(std::string_view control) const {
    auto* widget = findChild<QWidget*>(QString::fromUtf8(control.data(), control.size()));
    // An edit, or the editable combo box's edit.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(widget);
}

void Tfmmain::closeEvent(QCloseEvent* event) {
    // Refused, the window stays as it was, shown or in the tray.
    if (presenter_.CloseQuery()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void Tfmmain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) presenter_.FormWindowStateChange();
}

void Tfmmain::showEvent(QShowEvent* event) {
    // The frame is known only once the window is shown, so this is where it is centred; a place
    // the user gave it is not kept.
    // A tiling window manager centres the floating window itself.
    if (!event->spontaneous() && !TilingDesktop()) CentreOnScreen(*this);
    QMainWindow::showEvent(event);
}

bool Tfmmain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StaticText6 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            StaticText6->rect().contains(mouse->position().toPoint())) {
            presenter_.StaticText6Click();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

std::string Tfmmain::FieldText(std::string_view control) const {
    return EditOf(control)->text().toStdString();
}

void Tfmmain::SetFieldText(std::string_view control, const std::string& text) {
    EditOf(control)->setText(Utf8(text));
}

bool Tfmmain::AutoUpdateChecked() const { return chk_autoupdate->isChecked(); }

void Tfmmain::SetAutoUpdateChecked(bool checked) { chk_autoupdate->setChecked(checked); }

void Tfmmain::SetMemoText(std::string text) { memo_->SetText(std::move(text)); }

void Tfmmain::SetStatusText(const std::string& text) { StaticText5->setText(Utf8(text)); }

bool Tfmmain::StartTimer() { return Timer1->Start(); }

void Tfmmain::StopTimer() { Timer1->Stop(); }

bool Tfmmain::Visible() const { return isVisible(); }

bool Tfmmain::Minimized() const { return (windowState() & Qt::WindowMinimized) != 0; }

void Tfmmain::ShowCentred() { show(); }

void Tfmmain::BringToFront() {
    raise();
    activateWindow();
}

void Tfmmain::HideMinimized() {
    // Back to normal before hiding: a window shown while minimised would come back minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
}

void Tfmmain::ShowTrayIcon(const std::string& tooltip) {
    if (systrayicon == nullptr) {
        // The application icon's picture. No handler on the icon itself: only its menu reacts.
        systrayicon = new TrayIcon(QApplication::windowIcon(), Utf8(tooltip), *PopupMenu1, this);
        systrayicon->setObjectName(QStringLiteral("systrayicon"));
        connect(systrayicon, &TrayIcon::IconShownChanged, this, [this](bool shown) {
            if (!shown) presenter_.TrayIconLost();
        });
    }
    systrayicon->Show();
}

bool Tfmmain::IconShown() const { return systrayicon != nullptr && systrayicon->IsIconShown(); }

DialogButton Tfmmain::Ask(const MessageDialog& dialog, DialogOwner owner) {
    QWidget* parent = owner == DialogOwner::AboutWindow  ? static_cast<QWidget*>(fmabout)
                      : owner == DialogOwner::MainWindow ? this
                                                         : nullptr;
    return app_.ShowMessageDialog(parent, dialog);
}

void Tfmmain::OpenUrl(const std::string& url) { QDesktopServices::openUrl(QUrl(Utf8(url))); }

void Tfmmain::ShowAboutModal() {
    fmabout = new Tfmabout(this);
    fmabout->exec();
}

bool Tfmmain::AboutOpen() const { return fmabout != nullptr && fmabout->isVisible(); }

void Tfmmain::CloseAbout() { fmabout->close(); }

void Tfmmain::RequestClose() { close(); }

void Tfmmain::Quit(int exitCode) {
    // Also ends the About window's modal loop.
    QCoreApplication::exit(exitCode);
}

void Tfmmain::Kill(int exitCode) { std::_Exit(exitCode); }

}  // namespace tolvex::shell::qt
