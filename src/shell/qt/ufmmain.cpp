#include "ufmmain.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "application.h"
#include "auto_update_timer.h"
#include "tray_icon.h"
#include "ufmabout.h"
#include "window_placement.h"

namespace tolvex::shell {

Tfmmain* fmmain = nullptr;

namespace {

// The form's font, with Ming-style Traditional Chinese faces standing in where it is missing.
QFont FormFont() {
    static const QString family = [] {
        const QString name = QStringLiteral("新細明體");
        QFont::insertSubstitutions(
            name, {QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC")});
        return name;
    }();
    QFont font(family);
    font.setPixelSize(16);
    font.setStyleHint(QFont::Serif);
    return font;
}

}  // namespace

Tfmmain::Tfmmain(Application& app, ShellSetup setup) : app_(app), core_(std::move(setup)) {
    fmmain = this;
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    setFont(FormFont());
    QFont linkFont = FormFont();
    linkFont.setUnderline(true);
    StaticText6->setFont(linkFont);
    QPalette linkPalette = StaticText6->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    StaticText6->setPalette(linkPalette);
    StaticText6->installEventFilter(this);
    // The menu bar keeps the desktop's menu font; its one entry is the default, drawn in bold.
    QFont menuFont = QApplication::font(MainMenu1);
    menuFont.setBold(true);
    MainMenu1->setFont(menuFont);

    const QString parentDomain = QString::fromStdString(core_.ParentDomain());
    MenuItem1->setTitle(parentDomain);
    cb_maindomain->addItem(parentDomain);
    // The parent domain is sent and stored as typed: a combo box would complete a prefix of its
    // item, or the item in other letter case, into the item itself. (Enter adds nothing to the
    // list: the form sets no insertion.)
    cb_maindomain->setCompleter(nullptr);
    // The fields take texts of any length, where Qt's edits stop at 32767 characters.
    for (const TextField& field : kTextFields) {
        EditOf(field)->setMaxLength(std::numeric_limits<int>::max());
    }
    StaticText6->setText(QString::fromStdString(core_.LinkCaption()));
    // The caption ends with the parent domain, a build setting, and even the default one does
    // not fit the form's width in the substituted font: the rest would wrap below the label,
    // out of sight. So the label grows to the right as far as its caption needs.
    const int captionWidth = StaticText6->fontMetrics().boundingRect(StaticText6->text()).width();
    StaticText6->resize(std::max(StaticText6->width(), captionWidth), StaticText6->height());
    // The form gives the client area below the menu bar, where its positions start, as the
    // central widget's base size; the menu bar's height depends on the desktop's font.
    resize(centralwidget->baseSize() + QSize(0, MainMenu1->sizeHint().height()));

    Timer1 = new AutoUpdateTimer(core_.AutoUpdateInterval(), this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    PopupMenu1 = std::make_unique<QMenu>();
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Owned by the window, so that they are found with it while the menu has no parent.
    MenuItem4 = new QAction(QStringLiteral("開啟"), this);
    MenuItem4->setObjectName(QStringLiteral("MenuItem4"));
    MenuItem5 = new QAction(QStringLiteral("關閉"), this);
    MenuItem5->setObjectName(QStringLiteral("MenuItem5"));
    PopupMenu1->addActions({MenuItem4, MenuItem5});
    // The application icon's picture. No handler on the icon itself: only its menu reacts.
    systrayicon = new TrayIcon(QApplication::windowIcon(), kApplicationTitle, *PopupMenu1, this);
    systrayicon->setObjectName(QStringLiteral("systrayicon"));
    connect(systrayicon, &TrayIcon::IconShownChanged, this, &Tfmmain::TrayIconShownChanged);
    FloatOnTilingDesktop(*this);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(chk_autoupdate, &QCheckBox::clicked, this,
            [this] { chk_autoupdateClick(chk_autoupdate); });
    connect(Timer1, &AutoUpdateTimer::Tick, this, [this] { Timer1Timer(Timer1); });
    connect(MenuItem2, &QAction::triggered, this, [this] { MenuItem2Click(MenuItem2); });
    connect(MenuItem3, &QAction::triggered, this, [this] { MenuItem3Click(MenuItem3); });
    connect(MenuItem4, &QAction::triggered, this, [this] { MenuItem4Click(MenuItem4); });
    connect(MenuItem5, &QAction::triggered, this, [this] { MenuItem5Click(MenuItem5); });

    ed_userdomain->setFocus();
    FormCreate(this);
}

Tfmmain::~Tfmmain() {
    if (fmmain == this) fmmain = nullptr;
}

QLineEdit* Tfmmain::EditOf(const TextField& field) const {
    auto* control = findChild<QWidget*>(QString::fromUtf8(field.control));
    // An edit, or the editable combo box's edit.
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

settings::StoredSettings Tfmmain::FieldValues() const {
    settings::StoredSettings values;
    for (const TextField& field : kTextFields) {
        values.*field.value = EditOf(field)->text().toStdString();
    }
    values.autoupdate = chk_autoupdate->isChecked();
    return values;
}

void Tfmmain::ShowValues(const settings::StoredSettings& values) {
    for (const TextField& field : kTextFields) {
        EditOf(field)->setText(QString::fromStdString(values.*field.value));
    }
}

void Tfmmain::FormCreate(QObject* /*Sender*/) {
    bool autoupdate = false;
    app_.Guard([&] {
        const settings::StoredSettings stored = core_.LoadSettings();
        ShowValues(stored);
        autoupdate = stored.autoupdate;
    });
    // After a failed load the fields keep their initial state and automatic updating stays off.
    chk_autoupdate->setChecked(autoupdate);
    app_.Guard([&] { Timer1->SetEnabled(autoupdate); });
    // The icon, with its tooltip, goes into the tray now, or once a tray host appears.
    systrayicon->Show();
}

void Tfmmain::FormClose(QObject* /*Sender*/) { core_.SaveSettings(FieldValues()); }

void Tfmmain::closeEvent(QCloseEvent* event) {
    if (!app_.Guard([&] { FormClose(this); })) {
        // The window stays as it was, shown or in the tray, so that closing can be tried again.
        event->ignore();
        return;
    }
    event->accept();
    // An open About window closes as if its button had been pressed; exit() then ends its modal
    // loop and the main one.
    if (fmabout != nullptr && fmabout->isVisible()) fmabout->close();
    QCoreApplication::exit(0);
}

void Tfmmain::FormWindowStateChange(QObject* /*Sender*/) {
    // Without an icon in a running tray host, hiding would leave no way back: the window is
    // minimised to the task bar as usual then.
    if (!(windowState() & Qt::WindowMinimized) || !systrayicon->IsIconShown()) return;
    // Back to normal before hiding: a window shown while minimised would come back minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
    inTray_ = true;
}

void Tfmmain::TrayIconShownChanged(bool shown) {
    // A window hidden to a tray that has gone would have no way back: it comes back as "開啟"
    // brings it, and hides again only once an icon is in a tray.
    if (!shown && inTray_) MenuItem4Click(MenuItem4);
}

void Tfmmain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) FormWindowStateChange(this);
}

void Tfmmain::showEvent(QShowEvent* event) {
    // Centred whenever it goes from hidden to shown; a place the user gave it is not kept.
    // A tiling window manager centres the floating window itself.
    if (!event->spontaneous() && !TilingDesktop()) CentreOnScreen(*this);
    QMainWindow::showEvent(event);
}

void Tfmmain::Button1Click(QObject* /*Sender*/) { RunUpdate(update::UpdateMode::Interactive); }

void Tfmmain::Timer1Timer(QObject* /*Sender*/) {
    if (MainWindowCore::TickRunsUpdate(app_.MessageDialogOpen())) {
        RunUpdate(update::UpdateMode::Quiet);
    }
}

void Tfmmain::RunUpdate(update::UpdateMode mode) {
    app_.Guard([&] {
        UpdateEffect effect = core_.RunUpdate(mode, FieldValues());
        if (effect.memoText) Memo1->SetText(std::move(*effect.memoText));
        if (effect.statusText) StaticText5->setText(QString::fromStdString(*effect.statusText));
        if (effect.warningText) app_.ShowWarning(this, *effect.warningText);
    });
}

void Tfmmain::chk_autoupdateClick(QObject* /*Sender*/) {
    app_.Guard([&] { Timer1->SetEnabled(chk_autoupdate->isChecked()); });
}

void Tfmmain::MenuItem2Click(QObject* /*Sender*/) { OpenRegistrationPage(); }

void Tfmmain::StaticText6Click(QObject* /*Sender*/) { OpenRegistrationPage(); }

void Tfmmain::OpenRegistrationPage() {
    // Nothing is reported when the desktop cannot open it.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(core_.RegistrationPage())));
}

void Tfmmain::MenuItem3Click(QObject* /*Sender*/) {
    fmabout = new Tfmabout(this);
    fmabout->exec();
}

void Tfmmain::MenuItem4Click(QObject* /*Sender*/) {
    inTray_ = false;
    show();
    // Behind an open About window the main window stays where it is.
    if (QApplication::activeModalWidget() != nullptr) return;
    raise();
    activateWindow();
}

void Tfmmain::MenuItem5Click(QObject* /*Sender*/) { close(); }

bool Tfmmain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StaticText6 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            StaticText6->rect().contains(mouse->position().toPoint())) {
            StaticText6Click(StaticText6);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tolvex::shell
