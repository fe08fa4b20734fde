// Button1Click and Timer1Timer against a real HTTP peer on a loopback port: what reaches the
// status line, Memo1 and the two dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "hidden_memo.h"
#include "scripted_http_server.h"
#include "shell_fixture.h"
#include "ufmmain.h"

using namespace tolvex::shell;
using namespace tolvex::shell::qt;
using namespace tolvex::shell::qt::test;
using tolvex::testsupport::ConnectionScript;
using tolvex::testsupport::ScriptedHttpServer;

namespace {

// Content-Length is counted from the body in bytes, so the client can tell where the reply ends.
// For Page("0") the body is 59 bytes long and the header says 59.
std::string Reply(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Puts the outcome code into the content attribute of a meta element. A body without that element
// is the "no marker" case below.
std::string Page(const std::string& code) {
    return "<html><head>\n<meta name=\"repy\" content=\"" + code + "\">\n</head></html>\n";
}

// A main window whose updates go to a loopback port, with the fields filled and earlier texts
// in the status line and Memo1, so that a change of either shows.
struct Window {
    // Calls the member function Setup while window is still being initialised. That works only
    // because fixture, which Setup reads, is declared before window and so is already constructed.
    explicit Window(std::uint16_t port,
                    std::chrono::milliseconds interval = std::chrono::minutes(10))
        : window(App(), Setup(port, interval)) {
        field("ed_userdomain")->setText("host");
        field("ed_account")->setText("me");
        field("ed_pass")->setText("secret");
        status()->setText("earlier");
        memo()->SetText("earlier reply");
    }
    // Replaces nothing but the port of the fixture's setup; the host stays the loopback address.
    ShellSetup Setup(std::uint16_t port, std::chrono::milliseconds interval) const {
        ShellSetup setup = fixture.Setup(interval);
        setup.exchange.port = port;
        return setup;
    }
    QLineEdit* field(const char* name) { return Control<QLineEdit>(window, name); }
    QLabel* status() { return Control<QLabel>(window, "StaticText5"); }
    HiddenMemo* memo() { return Control<HiddenMemo>(window, "Memo1"); }
    // click() runs the handler before it returns, so the tests look at the texts, dialogs and
    // requests directly afterwards.
    void Press() { Control<QPushButton>(window, "Button1")->click(); }

    // Must stay ahead of window: members are constructed in this order and destroyed in reverse,
    // so the fixture's directory exists before the window is built and outlives it.
    ShellFixture fixture;
    Tfmmain window;
};

}  // namespace

// Each test scripts the server first, then builds the window, then installs a DialogRecorder, so
// that a dialog is recorded and answered instead of waiting for a user.
class UpdateHandlersTest : public QObject {
    Q_OBJECT

  private slots:
    void buttonShowsTheOutcome_data();
    void buttonShowsTheOutcome();
    void buttonWarnsOfAMissingField_data();
    void buttonWarnsOfAMissingField();
    void failedExchangeReachesTheFailureDialog_data();
    void failedExchangeReachesTheFailureDialog();
    void tickRunsTheQuietUpdateAgainstTheService();
    void typedPrefixOfTheParentDomainIsSentAsTyped();
    void longValuesAreLoadedSentAndStoredWhole();
};

void UpdateHandlersTest::buttonShowsTheOutcome_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("status");
    // The fixture's clock and its regional separators "-" and ":".
    QTest::newRow("success, stamped") << QByteArray("0") << "2026-12-22 05:07 更新成功";
    QTest::newRow("wrong domain") << QByteArray("1") << "網域名稱錯誤";
    QTest::newRow("wrong account") << QByteArray("3") << "帳號密碼錯誤";
    // Code 7 has no text of its own, so the status line keeps "earlier", while Memo1 still
    // receives the page.
    QTest::newRow("unknown code keeps the status") << QByteArray("7") << "earlier";
    // A null byte array, not just an empty one: the test asks isNull() and then sends a page
    // without the meta element.
    QTest::newRow("no marker") << QByteArray() << "未知錯誤";
}

void UpdateHandlersTest::buttonShowsTheOutcome() {
    QFETCH(QByteArray, code);
    QFETCH(QString, status);
    ScriptedHttpServer server;
    const std::string body = code.isNull() ? "<html>no verdict</html>\n" : Page(code.toStdString());
    // One connection is scripted: the request is read in full before the reply goes out, so it can
    // be examined afterwards.
    server.AddConnection(ConnectionScript().ReadRequest().Send(Reply("200 OK", body)));
    Window w(server.Port());
    w.window.findChild<QComboBox*>("cb_maindomain")->setEditText("typed.example");
    DialogRecorder dialogs;
    w.Press();

    QCOMPARE(dialogs.seen.size(), 0);
    QCOMPARE(w.status()->text(), status);
    // Memo1 takes the whole body whatever the outcome, including a page that carries no code.
    QCOMPARE(w.memo()->Text(), body);
    const auto requests = server.Requests();
    QCOMPARE(requests.size(), 1u);
    // The prefix runs to the end of the request line, so it fixes the order of the four parameters
    // and fails if anything follows the last one.
    QVERIFY2(requests[0].starts_with("GET /do_updateip.php?account=me&pass=secret&userdomain=host"
                                     "&maindomain=typed.example HTTP/1.1\r\n"),
             requests[0].c_str());
}

// With several fields empty, only the first in the order host label, account, password is named.
// All three empty gives the host label's warning; account and password empty gives the account's.
void UpdateHandlersTest::buttonWarnsOfAMissingField_data() {
    QTest::addColumn<QStringList>("empty");
    QTest::addColumn<QString>("warning");
    QTest::newRow("all three") << QStringList{"ed_userdomain", "ed_account", "ed_pass"}
                               << "網域名稱空白";
    QTest::newRow("host label") << QStringList{"ed_userdomain"} << "網域名稱空白";
    QTest::newRow("account and password") << QStringList{"ed_account", "ed_pass"} << "帳號空白";
    QTest::newRow("password") << QStringList{"ed_pass"} << "密碼空白";
}

void UpdateHandlersTest::buttonWarnsOfAMissingField() {
    QFETCH(QStringList, empty);
    QFETCH(QString, warning);
    ScriptedHttpServer server;
    Window w(server.Port());
    // The Latin-1 copy of the name lives until the end of the full expression, which is long
    // enough for the lookup.
    for (const QString& name : empty) w.field(name.toLatin1().constData())->clear();
    DialogRecorder dialogs;
    w.Press();

    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(dialogs.seen[0].title, "錯誤");
    QCOMPARE(dialogs.seen[0].text, warning);
    QCOMPARE(w.status()->text(), "earlier");
    QCOMPARE(w.memo()->Text(), "earlier reply");
    // The fields are checked before any network use: a warned update opens no connection, and the
    // earlier status and memo texts stay.
    QCOMPARE(server.ConnectionCount(), 0);
}

void UpdateHandlersTest::failedExchangeReachesTheFailureDialog_data() {
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("text");
    // The dialog appends this to the failure's message. The bare carriage returns are part of the
    // expected text and are compared exactly, as is the full stop that ends each message.
    const QString rest =
        "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
    QTest::newRow("404") << false << "HTTP/1.1 404 Not Found." + rest;
    QTest::newRow("refused") << true << "Socket Error # 10061\r\nConnection refused." + rest;
}

void UpdateHandlersTest::failedExchangeReachesTheFailureDialog() {
    QFETCH(bool, refused);
    QFETCH(QString, text);
    ScriptedHttpServer server;
    // The error reply deliberately carries the page with code 0. Were the body read despite the
    // 404, the status line would announce a success and the memo would change, and both are
    // checked below.
    server.AddConnection(ConnectionScript().ReadRequest().Send(Reply("404 Not Found", Page("0"))));
    // In the refused case the scripted server is left unused and the window is sent to a port on
    // which nothing listens.
    Window w(refused ? ClosedPort() : server.Port());
    DialogRecorder dialogs;
    w.Press();

    QCOMPARE(dialogs.seen.size(), 1);
    QCOMPARE(dialogs.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(dialogs.seen[0].text, text);
    QCOMPARE(w.status()->text(), "earlier");
    QCOMPARE(w.memo()->Text(), "earlier reply");
}

void UpdateHandlersTest::tickRunsTheQuietUpdateAgainstTheService() {
    ScriptedHttpServer server;
    // At 20 ms several ticks can fire before the box is cleared again, so the peer has to answer
    // any number of requests, not just one.
    server.AddConnection(ConnectionScript().AnswerEveryRequest(Reply("200 OK", Page("0"))));
    Window w(server.Port(), std::chrono::milliseconds(20));
    DialogRecorder dialogs;
    auto* box = Control<QCheckBox>(w.window, "chk_autoupdate");
    // The first click starts the automatic updates and the second one, after the success has
    // shown, stops them. QTRY_COMPARE runs the event loop in between, which is what lets the timer
    // fire.
    box->click();
    QTRY_COMPARE(w.status()->text(), "2026-12-22 05:07 更新成功");
    box->click();
    QCOMPARE(w.memo()->Text(), Page("0"));
    QCOMPARE(dialogs.seen.size(), 0);
}

void UpdateHandlersTest::typedPrefixOfTheParentDomainIsSentAsTyped() {
    ScriptedHttpServer server;
    server.AddConnection(ConnectionScript().ReadRequest().Send(Reply("200 OK", Page("0"))));
    Window w(server.Port());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* combo = Control<QComboBox>(w.window, "cb_maindomain");
    // Three characters short of the first list entry, so an entry of 14 characters gives a prefix
    // of 11. An editable combo box could complete such a text to the full entry.
    const QString prefix = combo->itemText(0).left(combo->itemText(0).size() - 3);
    combo->setFocus();
    combo->clearEditText();
    // The keys go to whichever widget really has the focus, as real typing would. Setting the text
    // in code would bypass completion and prove nothing here.
    QTest::keyClicks(QApplication::focusWidget(), prefix);
    DialogRecorder dialogs;
    // A real mouse click, unlike click(), can also move the focus out of the combo box, another
    // moment at which the typed text might be replaced.
    QTest::mouseClick(Control<QPushButton>(w.window, "Button1"), Qt::LeftButton);

    QCOMPARE(dialogs.seen.size(), 0);
    const auto requests = server.Requests();
    QCOMPARE(requests.size(), 1u);
    // The blank and protocol version after the prefix prove that the value ends there; a completed
    // domain would not match.
    QVERIFY2(requests[0].find("&maindomain=" + prefix.toStdString() + " HTTP/1.1\r\n") !=
                 std::string::npos,
             requests[0].c_str());
}

// The four lengths differ by one, from 40000 to 40003, so a value cut short or put in another's
// place shows. The settings file is written before the window exists, because the values must come
// in by loading and not through the fields.
void UpdateHandlersTest::longValuesAreLoadedSentAndStoredWhole() {
    // Longer than the 32767 characters at which Qt's edits stop by default.
    const std::string userdomain(40000, 'u'), maindomain(40001, 'm'), account(40002, 'a');
    ScriptedHttpServer server;
    server.AddConnection(ConnectionScript().ReadRequest().Send(Reply("200 OK", Page("0"))));
    ShellFixture fixture;
    {
        // The surrounding block closes the file, and so flushes it, before the window reads it.
        QFile ini(fixture.IniPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[tolvex]\r\nuserdomain=" + userdomain + "\r\nmaindomain=" + maindomain +
                   "\r\naccount=" + account + "\r\npass=" + std::string(40003, 'p') + "\r\n")
                      .c_str());
    }
    ShellSetup setup = fixture.Setup();
    setup.exchange.port = server.Port();
    {
        // This block ends the window's life before the file is read back, so whatever is stored on
        // closing has been written by then.
        Tfmmain window(App(), std::move(setup));
        DialogRecorder dialogs;
        Control<QPushButton>(window, "Button1")->click();
        QCOMPARE(dialogs.seen.size(), 0);
        window.close();
    }
    const auto requests = server.Requests();
    QCOMPARE(requests.size(), 1u);
    QVERIFY(requests[0].starts_with(
        "GET /do_updateip.php?account=" + account + "&pass=" + std::string(40003, 'p') +
        "&userdomain=" + userdomain + "&maindomain=" + maindomain + " HTTP/1.1\r\n"));
    QFile ini(fixture.IniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    for (const std::string& line :
         {"userdomain=" + userdomain, "maindomain=" + maindomain, "account=" + account}) {
        // Line breaks on both sides make the match cover the whole line, so a shortened or
        // lengthened value fails.
        QVERIFY(stored.contains(("\r\n" + line + "\r\n").c_str()));
    }
}

TOLVEX_SHELL_TEST_MAIN(UpdateHandlersTest)
#include "update_handlers_test.moc"
