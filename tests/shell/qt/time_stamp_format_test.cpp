// The regional separators that the success time stamp takes from the user's locale.
#include "time_stamp_format.h"

#include <QtTest>

using namespace tolvex::shell;
using namespace tolvex::shell::qt;

// Data-driven test: QTest runs separatorsOfTheLocale once for each row that the slot of the same
// name ending in _data adds, and reports a failure under the row's name.
class TimeStampFormatTest : public QObject {
    Q_OBJECT

  private slots:
    void separatorsOfTheLocale_data();
    void separatorsOfTheLocale();
};

void TimeStampFormatTest::separatorsOfTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("C keeps the stamp's own") << "C"
                                             << "/"
                                             << ":";
    QTest::newRow("en_US") << "en_US"
                           << "/"
                           << ":";
    // A day period stands before the hours in this locale's time, so the first literal text of the
    // time format is not the separator; only what lies between hours and minutes counts.
    QTest::newRow("zh_TW, time after a day period") << "zh_TW"
                                                    << "/"
                                                    << ":";
    QTest::newRow("de_DE") << "de_DE"
                           << "."
                           << ":";
    QTest::newRow("nl_NL") << "nl_NL"
                           << "-"
                           << ":";
    QTest::newRow("fi_FI, dots in the time too") << "fi_FI"
                                                 << "."
                                                 << ".";
    // The blank belongs to the separator: year, month and day are joined by ". " and not by a bare
    // dot.
    QTest::newRow("ko_KR, a dot and a blank") << "ko_KR"
                                              << ". "
                                              << ":";
    // Quotes mark literal text in a locale's format. They must be dropped while the blanks around
    // the letter stay, so a format such as HH 'h' mm yields " h ".
    QTest::newRow("fr_CA, a quoted letter between hours and minutes") << "fr_CA"
                                                                      << "-"
                                                                      << " h ";
}

void TimeStampFormatTest::separatorsOfTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    const tolvex::update::TimeStampFormat format = TimeStampFormatOf(QLocale(locale));
    QCOMPARE(QString::fromStdString(format.dateSeparator), date);
    QCOMPARE(QString::fromStdString(format.timeSeparator), time);
}

// Runs without an application object, which QLocale does not need.
QTEST_APPLESS_MAIN(TimeStampFormatTest)
#include "time_stamp_format_test.moc"
