// The About window: its content, how it closes, and what keeps working while it is open.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "shell_fixture.h"
#include "ufmabout.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;
using namespace std::chrono_literals;

namespace {

// Opens the About window from the main menu and runs check inside its modal loop; the window
// is closed by its button afterwards unless check closed it.
void WhileAboutOpen(Tfmmain& window, std::function<void(Tfmabout&)> check) {
    // Queued before the trigger below, because trigger does not return until the About window
    // closes. The zero timer fires inside that modal loop, which is also why callers may capture
    // their locals by reference.
    QTimer::singleShot(0, [check] {
        auto* about = qobject_cast<Tfmabout*>(QApplication::activeModalWidget());
        if (about == nullptr) {
            QFAIL("the About window is not the active modal window");
            return;
        }
        check(*about);
        // A failed QVERIFY inside check leaves only check, so this click still ends the modal
        // loop. Without it trigger would never return and the test would hang.
        if (about->isVisible()) Control<QPushButton>(*about, "Button1")->click();
    });
    Control<QAction>(window, "MenuItem3")->trigger();
}

}  // namespace

// Each slot builds its own fixture and main window, so no slot depends on another. content looks
// at a window that is never shown, while the other slots go through WhileAboutOpen and the real
// menu item.
class AboutTest : public QObject {
    Q_OBJECT

  private slots:
    void content();
    void closesByItsButtonAndCloseBoxButNotByEscape();
    void eachOpeningMakesANewCentredWindow();
    void ticksAndTheTrayMenuWorkWhileOpen();
    void closingFromTheTrayClosesItAndStores();
};

void AboutTest::content() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    Tfmabout about(&window);
    QCOMPARE(about.objectName(), "fmabout");
    QCOMPARE(about.windowTitle(), "Tolvex Client 關於");
    // Expected sizes and positions are read from the form's own file, so a layout change there
    // needs no new numbers here.
    const FormFile form("fmabout");
    QCOMPARE(about.size(), form.Geometry("fmabout").size());
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The two hints are joined before the test, so either one being set is enough to fail.
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    auto* logo = Control<QLabel>(about, "Image1");
    QCOMPARE(logo->geometry(), form.Geometry("Image1"));
    QCOMPARE(logo->pixmap().size(), QSize(200, 83));
    // The picture keeps its 200 by 83 pixels and sits in the label's top left corner, whatever
    // size the form gives the label.
    QVERIFY(!logo->hasScaledContents());
    QCOMPARE(logo->alignment(), Qt::AlignLeft | Qt::AlignTop);

    const auto text = [&](const char* name) { return Control<QLabel>(about, name); };
    QCOMPARE(text("StaticText2")->geometry(), form.Geometry("StaticText2"));
    QCOMPARE(text("StaticText2")->text(), "Tolvex Client v1.01");
    QCOMPARE(text("StaticText3")->geometry(), form.Geometry("StaticText3"));
    QVERIFY(text("StaticText3")->text().contains("Tolvex"));
    QCOMPARE(text("StaticText1")->geometry(), form.Geometry("StaticText1"));
    QVERIFY(text("StaticText1")->text().contains("Tolvex Client"));
    auto* button = Control<QPushButton>(about, "Button1");
    QCOMPARE(button->geometry(), form.Geometry("Button1"));
    QCOMPARE(button->text(), "確定");
    // In a dialog Qt clicks a default or autoDefault button on Enter. Both must be off for the
    // window to stay open when Return is pressed, as the next test expects.
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());

    QStringList focusable;
    // The search covers nested children too, so a label or inner widget that began to take the
    // focus would add its name to the list.
    for (QWidget* child : about.findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus) focusable << child->objectName();
    }
    QCOMPARE(focusable, QStringList({"Button1"}));
}

void AboutTest::closesByItsButtonAndCloseBoxButNotByEscape() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    WhileAboutOpen(window, [&](Tfmabout& about) {
        // Activation and focus arrive through the event loop, so both are waited for before keys
        // are sent.
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QTRY_COMPARE(QApplication::focusWidget(), Control<QPushButton>(about, "Button1"));
        // Modal to the main window, which leaves the tray icon's window usable.
        QCOMPARE(about.windowModality(), Qt::WindowModal);
        // The keys go to the window itself and not to the focused button, so what is tested is the
        // window's own handling of them.
        QTest::keyClick(&about, Qt::Key_Escape);
        QTest::keyClick(&about, Qt::Key_Return);
        QVERIFY(about.isVisible());
        Control<QPushButton>(about, "Button1")->click();
        // Hidden as soon as click returns, so the helper finds the window invisible and does not
        // click again.
        QVERIFY(about.isHidden());
    });
    WhileAboutOpen(window, [](Tfmabout& about) {
        about.close();  // what the close box does
        QVERIFY(about.isHidden());
    });
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void AboutTest::eachOpeningMakesANewCentredWindow() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    QList<Tfmabout*> opened;
    for (int i = 0; i < 2; ++i) {
        WhileAboutOpen(window, [&](Tfmabout& about) {
            // The global pointer has to follow the newest window, in the second round as well as
            // in the first.
            QCOMPARE(fmabout, &about);
            QCOMPARE(about.parent(), &window);
            QCOMPARE(about.frameGeometry().center(), about.screen()->availableGeometry().center());
            // Moved away after the check, so a second opening that reused this window or its
            // position would fail the centring comparison.
            about.move(0, 0);
            opened << &about;
        });
    }
    QCOMPARE(opened.size(), 2);
    // Comparing addresses is sound only because both windows still exist. Had the first been
    // deleted, the second could have been given the same address.
    QVERIFY(opened[0] != opened[1]);
    // The earlier one stays, hidden, until the main window goes.
    QCOMPARE(window.findChildren<Tfmabout*>().size(), 2);
    QVERIFY(opened[0]->isHidden());
}

void AboutTest::ticksAndTheTrayMenuWorkWhileOpen() {
    ShellFixture fixture;
    // Ticks every 20 ms, so that one falls within the short time the About window is open.
    Tfmmain window(App(), fixture.Setup(20ms));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Control<QCheckBox>(window, "chk_autoupdate")->click();

    WhileAboutOpen(window, [&](Tfmabout& about) {
        auto* status = Control<QLabel>(window, "StaticText5");
        // Cleared first, so the text awaited next can only come from a tick that ran while the
        // About window was open. The fields are blank, which makes that tick report the missing
        // domain.
        status->clear();
        QTRY_COMPARE(status->text(), "網域名稱空白");

        // "開啟" behind the About window changes nothing that can be seen.
        const QPoint place = window.pos();
        TrayMenuItem(window, "MenuItem4")->trigger();
        QCOMPARE(window.pos(), place);
        QVERIFY(about.isVisible());
        // The tray command must not end the modal loop or put another modal window on top.
        QCOMPARE(QApplication::activeModalWidget(), &about);
    });
}

void AboutTest::closingFromTheTrayClosesItAndStores() {
    ShellFixture fixture;
    Tfmmain window(App(), fixture.Setup());
    window.show();
    WhileAboutOpen(window, [&](Tfmabout& about) {
        // Runs inside the About window's modal loop. About has to be hidden before this call
        // returns, so that the loop can end and trigger in the helper comes back.
        TrayMenuItem(window, "MenuItem5")->trigger();
        QVERIFY(about.isHidden());
    });
    QVERIFY(window.isHidden());
    // The ini file shows that closing from the tray took the storing steps even though a modal
    // window was open.
    QVERIFY(QFile::exists(fixture.IniPath()));
}

TOLVEX_SHELL_TEST_MAIN(AboutTest)
#include "about_test.moc"
