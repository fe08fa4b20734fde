// The main window as laid out, its keyboard behaviour, minimising with no tray host, reopening,
// and the registration link.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>

#include "build_settings.h"
#include "hidden_memo.h"
#include "shell_fixture.h"
#include "tray_icon.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;

namespace {

// The order here carries no weight: the names serve as a membership filter for the focus helpers,
// and the loops over them look each control up by name. The tab positions are checked against the
// real focus chain instead.
const QStringList kControls = {"StaticText1",    "ed_userdomain", "cb_maindomain", "StaticText2",
                               "StaticText3",    "ed_account",    "StaticText4",   "ed_pass",
                               "chk_autoupdate", "Button1",       "Memo1",         "StaticText5",
                               "StaticText6"};

const QString kParentDomain = QString::fromUtf8(build::kParentDomain);

// Tries each widget kind in turn; QAbstractButton covers both the check box and the push button.
// An unknown kind or a null pointer gives "?" rather than an empty text, because several rows
// expect an empty caption and would otherwise pass by accident.
QString Caption(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* memo = qobject_cast<const HiddenMemo*>(control)) {
        return QString::fromStdString(memo->Text());
    }
    return "?";
}

// The controls in the order in which the focus chain visits them, from the window on.
QStringList FocusChain(QWidget& window) {
    QStringList chain;
    // Qt's focus chain is a ring, so the walk ends when it is back at the window. Widgets outside
    // kControls, such as an inner editor or the menu bar, are dropped and do not shift the
    // positions counted.
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if (kControls.contains(w->objectName())) chain << w->objectName();
    }
    return chain;
}

// The named control that holds the keyboard focus (an editable combo box focuses its editor).
QString FocusedControl() {
    // Climbs from the focused widget through its parents, so focus on an inner part counts for the
    // listed control around it. With no focus, or focus outside the listed controls, the result is
    // an empty string.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (kControls.contains(w->objectName())) return w->objectName();
    }
    return {};
}

// Records the addresses that the desktop would open; stands in for the desktop's URL handler.
class UrlRecorder : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    // QDesktopServices calls the handler by the slot's name through the meta-object, hence the
    // QObject base, the slot section and the single QUrl parameter.
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the one
// it is named after. Each test builds its own fixture first and its window second, so the window
// is destroyed while the temporary directory still exists.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsAreLaidOut_data();
    void controlsAreLaidOut();
    void windowFrameAndFonts();
    void everyCaptionShowsWhole();
    void menuBarHoldsOneBoldEntry();
    void resizingMovesNothing();
    void tabWalksTheFieldsInOrder();
    void enterAndEscapeDoNothing();
    void parentDomainStaysAsTyped_data();
    void parentDomainStaysAsTyped();
    void minimisingWithoutATrayHostKeepsTheWindow();
    void reopeningFromTheTrayCentresTheWindow();
    void reopeningCentresAVisibleWindow();
    void registrationPageOpensFromMenuAndLink_data();
    void registrationPageOpensFromMenuAndLink();
};

void MainWindowTest::controlsAreLaidOut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tabOrder");
    QTest::addColumn<bool>("tabStop");

    // Where each control lies is the form's to say; the test sees that the window keeps it.
    const auto row = [](const char* name, const char* kind, QString caption, int tabOrder,
                        bool tabStop) {
        QTest::newRow(name) << name << kind << caption << tabOrder << tabStop;
    };
    row("StaticText1", "QLabel", "網域名稱:", 0, false);
    row("ed_userdomain", "QLineEdit", "", 1, true);
    row("cb_maindomain", "QComboBox", kParentDomain, 2, true);
    row("StaticText2", "QLabel", ".", 3, false);
    row("StaticText3", "QLabel", "帳號:", 4, false);
    row("ed_account", "QLineEdit", "", 5, true);
    row("StaticText4", "QLabel", "密碼:", 6, false);
    row("ed_pass", "QLineEdit", "", 7, true);
    row("chk_autoupdate", "QCheckBox", "自動更新", 8, true);
    row("Button1", "QPushButton", "手動更新", 9, true);
    // A meta-object reports the class name with its namespaces, so the expected kind is written in
    // full.
    row("Memo1", "tolvex::shell::qt::HiddenMemo", "", 10, false);
    row("StaticText5", "QLabel", "", 11, false);
    row("StaticText6", "QLabel", "註冊一個帳號 " + kParentDomain, 12, false);
}

void MainWindowTest::controlsAreLaidOut() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(int, tabOrder);
    QFETCH(bool, tabStop);

    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    auto* control = Control<QWidget>(window, name.toLatin1().constData());
    // Compares the exact class, whereas the lookup as QWidget accepts any subclass; replacing a
    // control by a derived class with its own meta-object fails here.
    QCOMPARE(control->metaObject()->className(), kind);
    // Geometry is relative to the parent, so the comparison with the form's positions holds only
    // for direct children of the central widget.
    QCOMPARE(control->parentWidget(), window.centralWidget());
    const QRect formGeometry = FormFile("fmmain").Geometry(name);
    if (name == "StaticText6") {
        // The link grows to the right to hold its caption, whose end is the parent domain.
        QCOMPARE(control->pos(), formGeometry.topLeft());
        QCOMPARE(control->height(), formGeometry.height());
        QVERIFY(control->width() >= formGeometry.width());
    } else {
        QCOMPARE(control->geometry(), formGeometry);
    }
    QCOMPARE(Caption(control), caption);
    QCOMPARE(FocusChain(window).indexOf(name), tabOrder);
    // TabFocus is one bit of the policy: a control that takes focus by click alone counts as no
    // tab stop. The cast turns the flags into the same type as the expected value, as QCOMPARE
    // needs.
    QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), tabStop);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
    }
}

void MainWindowTest::windowFrameAndFonts() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    QCOMPARE(window.objectName(), "fmmain");
    QCOMPARE(fmmain, &window);
    QCOMPARE(window.windowTitle(), "Tolvex Client");
    // The frame is measured after exposure, since showing the window is what settles the menu
    // bar's height and with it the place of the central widget.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The client area below the menu bar, from whose corner the form's positions count.
    QCOMPARE(
        window.centralWidget()->geometry(),
        QRect(QPoint(0, window.menuBar()->height()), FormFile("fmmain").BaseSize("centralwidget")));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    auto* pass = Control<QLineEdit>(window, "ed_pass");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    auto* combo = Control<QComboBox>(window, "cb_maindomain");
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), kParentDomain);
    auto* memo = Control<HiddenMemo>(window, "Memo1");
    // isHidden() tells of the memo's own state; isVisible() would also be false merely because a
    // parent is not shown.
    QVERIFY(memo->isHidden());
    QVERIFY(!memo->isEnabled());

    // Requested by name; where that face is missing, a Ming-style one stands in.
    for (const QString& name : kControls) {
        // QFont gives back what was requested, so the family and the pixel size match even on a
        // machine without that face.
        const QFont font = Control<QWidget>(window, name.toLatin1().constData())->font();
        QCOMPARE(font.family(), "新細明體");
        QCOMPARE(font.pixelSize(), 16);
        QCOMPARE(font.underline(), name == "StaticText6");
    }
    // QFontInfo, unlike QFont, names the face that the system really matched, so this is where a
    // substitute shows up.
    const QString face = QFontInfo(window.font()).family();
    QVERIFY2(face == "新細明體" || face.contains("Ming") || face.contains("Serif CJK"),
             qPrintable(face));

    auto* link = Control<QLabel>(window, "StaticText6");
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The attribute is set once a widget is given its own cursor; without it the link shows the
    // cursor of its parent, not a hand of its own.
    QVERIFY(!link->testAttribute(Qt::WA_SetCursor));
}

void MainWindowTest::everyCaptionShowsWhole() {
    // With the font that stands in for the form's: text that does not fit would wrap below the
    // control's edge, out of sight.
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Pins the substitute face first, because the widths measured below hold for that face alone.
    // With another one installed the test stops here instead of reporting misleading sizes.
    QCOMPARE(QFontInfo(Control<QLabel>(window, "StaticText6")->font()).family(), "AR PL UMing TW");
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Measures the caption as one unbroken line. An empty caption needs no width, yet its
        // label must still be one line high.
        const QRect needed = label->fontMetrics().boundingRect(label->text());
        QVERIFY2(needed.width() <= label->contentsRect().width() &&
                     label->fontMetrics().height() <= label->contentsRect().height(),
                 qPrintable(QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                                .arg(label->objectName(), label->text())
                                .arg(needed.width())
                                .arg(label->fontMetrics().height())
                                .arg(label->contentsRect().width())
                                .arg(label->contentsRect().height())));
    }
    // A button's caption has the room that the style leaves beside the box or inside the frame.
    const auto captionRoom = [](QAbstractButton* button) {
        QStyleOptionButton option;
        // Copies the button's rectangle, state and font metrics into the option; the style works
        // out the caption's rectangle from these.
        option.initFrom(button);
        // The two kinds need different style elements: a check box loses room to its indicator, a
        // push button to its frame.
        const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
        return button->style()->subElementRect(
            box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    };
    for (const char* name : {"chk_autoupdate", "Button1"}) {
        auto* button = Control<QAbstractButton>(window, name);
        const int needed = button->fontMetrics().boundingRect(button->text()).width();
        QVERIFY2(needed <= captionRoom(button).width(),
                 qPrintable(QStringLiteral("%1 needs %2, has %3")
                                .arg(name)
                                .arg(needed)
                                .arg(captionRoom(button).width())));
    }
}

void MainWindowTest::menuBarHoldsOneBoldEntry() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    auto* bar = Control<QMenuBar>(window, "MainMenu1");
    QCOMPARE(window.menuBar(), bar);
    // A native menu bar may be drawn by the desktop outside the window. The tests that add the
    // bar's height to the client area depend on it being an ordinary widget inside.
    QVERIFY(!bar->isNativeMenuBar());
    QCOMPARE(bar->actions().size(), 1);
    auto* entry = Control<QMenu>(window, "MenuItem1");
    // The bar must list the menu's own action, which ties the visible entry to the menu examined
    // below.
    QCOMPARE(bar->actions().first(), entry->menuAction());
    QCOMPARE(entry->title(), kParentDomain);
    QVERIFY(bar->font().bold());
    QVERIFY(entry->icon().isNull());

    QStringList captions;
    // Joining name and caption lets one list comparison check identity, text, order and number of
    // entries; a separator, shortcut or icon fails on the way.
    for (QAction* action : entry->actions()) {
        QVERIFY(!action->isSeparator());
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(action->icon().isNull());
        captions << action->objectName() + "=" + action->text();
    }
    QCOMPARE(captions, QStringList({"MenuItem2=註冊帳號", "MenuItem3=關於"}));
}

void MainWindowTest::resizingMovesNothing() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    // Geometries are relative to the central widget, so a change here means that a control itself
    // moved or was resized, not the window.
    const auto geometries = [&] {
        QList<QRect> all;
        for (const QString& name : kControls) {
            all << Control<QWidget>(window, name.toLatin1().constData())->geometry();
        }
        return all;
    };
    const QList<QRect> before = geometries();
    // Changes both width and height, narrow and low first, then wide and high, so a layout that
    // stretches or shifts controls in either direction is caught.
    for (const QSize size : {QSize(300, 120), QSize(900, 600)}) {
        window.resize(size);
        // The window system may apply a new size later, so this waits for it; reading the
        // geometries at once could compare the old layout with itself. It also shows that no fixed
        // or minimum size stops the window short.
        QTRY_COMPARE(window.size(), size);
        QCOMPARE(geometries(), before);
    }
}

void MainWindowTest::tabWalksTheFieldsInOrder() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    // Until the window is active there is no focus widget, and the key presses below would have no
    // receiver.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(FocusedControl(), "ed_userdomain");

    QStringList visited;
    // Six presses for six tab stops: five move on to the next field and the sixth wraps round to
    // ed_userdomain. The receiver is read anew each time because every press moves the focus.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusedControl();
    }
    QCOMPARE(visited, QStringList({"cb_maindomain", "ed_account", "ed_pass", "chk_autoupdate",
                                   "Button1", "ed_userdomain"}));
}

void MainWindowTest::enterAndEscapeDoNothing() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    // Filled fields take an update past the input check, so a key that started one would get as
    // far as the connection and be noticed.
    FillFields(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Any update would reach the closed port and show the failure dialog; a close would store.
    DialogRecorder dialogs;
    for (const char* name :
         {"ed_userdomain", "cb_maindomain", "ed_account", "ed_pass", "chk_autoupdate", "Button1"}) {
        auto* control = Control<QWidget>(window, name);
        control->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_F1}) {
            // Sent to whatever holds the focus at that moment, as a real key press would be, so a
            // key that moved the focus also changes who receives the next one.
            QTest::keyClick(QApplication::focusWidget(), key);
        }
    }
    // Gives work that a key press queued the chance to run before the absence of dialogs is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.seen.size(), 0);
    QVERIFY(window.isVisible());
    QCOMPARE(Control<QComboBox>(window, "cb_maindomain")->count(), 1);
    QVERIFY(!Control<QCheckBox>(window, "chk_autoupdate")->isChecked());
    // Closing stores the settings, so the missing file shows that no key led to a close.
    QVERIFY(!QFile::exists(fixture.IniPath()));
}

void MainWindowTest::parentDomainStaysAsTyped_data() {
    QTest::addColumn<QString>("typed");
    // The key travels as a plain int, a type the test table already knows, and is cast back to
    // Qt::Key where it is pressed.
    QTest::addColumn<int>("key");
    // Texts that the combo box's list item would complete or match, left by Tab or Enter.
    const QString prefix = kParentDomain.left(kParentDomain.size() - 3);
    QTest::newRow("a prefix of the list item, Tab") << prefix << int(Qt::Key_Tab);
    QTest::newRow("a prefix of the list item, Enter") << prefix << int(Qt::Key_Return);
    // A match that ignores case would swap the capitals for the spelling in the list. The Enter
    // rows use Key_Return once and Key_Enter once, so both keys are covered.
    QTest::newRow("the list item in capitals, Tab") << kParentDomain.toUpper() << int(Qt::Key_Tab);
    QTest::newRow("the list item in capitals, Enter")
        << kParentDomain.toUpper() << int(Qt::Key_Enter);
}

void MainWindowTest::parentDomainStaysAsTyped() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    ShellFixture fixture;
    {
        // The inner scope closes and destroys the window before the settings file is read back.
        Tfmmain window(App(), fixture.Setup());
        FillFields(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* combo = Control<QComboBox>(window, "cb_maindomain");
        combo->setFocus();
        // FillFields leaves the combo box alone, so it still holds the parent domain; without
        // clearing, the typed text would be mixed with it.
        combo->clearEditText();

        // An update would reach the closed port and show the failure dialog.
        DialogRecorder dialogs;
        // Typed key by key, since completion reacts to keyboard input and setting the text in one
        // call would not exercise it.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(combo->currentText(), typed);
        // By default an editable combo box in Qt adds the entered text to its list on Enter; here
        // the list must keep its single item.
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), kParentDomain);
        QCOMPARE(dialogs.seen.size(), 0);
        // Closing writes the settings. The recorder is still in place, so a failed store would be
        // answered rather than block the test, and would show up in the file check below.
        window.close();
    }
    QFile ini(fixture.IniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The line breaks on both sides make the value match as a whole line. Without the last one, a
    // typed "other.exam" would also be found in a stored "maindomain=other.example".
    QVERIFY(ini.readAll().contains(("\r\nmaindomain=" + typed + "\r\n").toUtf8()));
}

void MainWindowTest::minimisingWithoutATrayHostKeepsTheWindow() {
    // Qt's offscreen desktop has no tray: a hidden window would have no way back.
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(Qt::WindowMinimized);
    // Qt counts a minimised window as visible, so this tells minimising apart from hiding.
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowState(), Qt::WindowMinimized);
    QVERIFY2(!Control<TrayIcon>(window, "systrayicon")->IsIconShown(),
             "no icon without a tray host");
}

void MainWindowTest::reopeningFromTheTrayCentresTheWindow() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Hidden in the tray, as minimising leaves it where a tray host runs (test_tray).
    window.move(5, 5);
    // The window was moved to a corner just before, so the centre check below can pass only if
    // reopening places it again.
    window.hide();
    TrayMenuItem(window, "MenuItem4")->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    // The base size covers the client area alone, so the menu bar's height is added to get the
    // size of the whole window.
    QCOMPARE(window.size(),
             FormFile("fmmain").BaseSize("centralwidget") + QSize(0, window.menuBar()->height()));
    // The frame geometry includes the title bar and borders, and the available geometry leaves out
    // panels. Centres are whole pixels: a frame 300 wide starting at 0 spans 0 to 299 and has its
    // centre at 149, so a shift of even one pixel can fail.
    QCOMPARE(window.frameGeometry().center(), window.screen()->availableGeometry().center());
}

// The first showing centres the window; the tray entry, triggered while the window is visible,
// then has to leave the position alone and merely activate it.
void MainWindowTest::reopeningCentresAVisibleWindow() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry().center(), window.screen()->availableGeometry().center());

    // A visible window keeps the place the user gave it and is only brought to the front.
    window.move(10, 20);
    // A move may take effect later, so the test waits for it; otherwise the position checked after
    // the trigger could belong to a move still under way.
    QTRY_COMPARE(window.pos(), QPoint(10, 20));
    TrayMenuItem(window, "MenuItem4")->trigger();
    QCOMPARE(window.pos(), QPoint(10, 20));
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void MainWindowTest::registrationPageOpensFromMenuAndLink_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("page");  // empty when nothing opens
    // Port 80 is the default for http and is left out of the address, while the other rows expect
    // or use an explicit port such as 18473.
    QTest::newRow("the menu entry, the service's port 80")
        << "menu"
        << "service.example" << 80 << "http://service.example/register.php";
    QTest::newRow("a left click on the link, a stand-in's port")
        << "left click"
        << "127.0.0.1" << 18473 << "http://127.0.0.1:18473/register.php";
    QTest::newRow("a right click on the link opens nothing") << "right click"
                                                             << "127.0.0.1" << 18473 << "";
}

void MainWindowTest::registrationPageOpensFromMenuAndLink() {
    QFETCH(QString, way);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, page);
    // The URL handler stands in for the desktop's default browser.
    UrlRecorder recorder;
    // Registered for the whole process and for the http scheme, so opening such an address calls
    // the recorder and starts no browser.
    QDesktopServices::setUrlHandler("http", &recorder, "Open");
    ShellFixture fixture;
    ShellSetup setup = fixture.Setup();
    // Replaces the closed loopback port that the fixture sets, before the setup is moved into the
    // window; the page's address is built from these two values.
    setup.exchange.serviceHost = host.toStdString();
    setup.exchange.port = static_cast<std::uint16_t>(port);
    Tfmmain window(App(), std::move(setup));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* link = Control<QLabel>(window, "StaticText6");
    // One of the three ways applies in each row. The menu entry is triggered directly, while the
    // link gets real mouse events at a point counted from the label's own corner.
    if (way == "menu") Control<QAction>(window, "MenuItem2")->trigger();
    if (way == "left click") QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(180, 15));
    if (way == "right click") QTest::mouseClick(link, Qt::RightButton, {}, QPoint(180, 15));
    // Unregistered before the comparison, because a failing QCOMPARE leaves the function at once
    // and would skip this.
    QDesktopServices::unsetUrlHandler("http");

    // Compares the whole list, so a page opened twice fails just as one not opened; an empty page
    // stands for an empty list.
    QCOMPARE(recorder.opened, page.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(page)}));
    QVERIFY(window.isVisible());
}

TOLVEX_SHELL_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
