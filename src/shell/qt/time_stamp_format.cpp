#include "time_stamp_format.h"

#include <QDateTime>

namespace tolvex::shell::qt {

namespace {

// The text between the first two fields of a format, where a field is a run of fieldLetters
// outside quotes. Quotes mark literal text and are dropped ("HH 'h' mm" gives " h "); two
// quotes in a row stand for one. Empty when the format has fewer than two fields.
QString SeparatorOf(const QString& format, QStringView fieldLetters) {
    const auto isField = [&](QChar c) { return fieldLetters.contains(c); };
    qsizetype i = 0;
    while (i < format.size() && !isField(format[i])) ++i;
    const QChar first = i < format.size() ? format[i] : QChar();
    while (i < format.size() && format[i] == first) ++i;
    QString separator;
    bool quoted = false;
    for (; i < format.size() && (quoted || !isField(format[i])); ++i) {
        if (format[i] != u'\'') {
            separator += format[i];
        } else if (i + 1 < format.size() && format[i + 1] == u'\'') {
            separator += u'\'';
            ++i;
        } else {
            quoted = !quoted;
        }
    }
    return i < format.size() ? separator : QString();
}

}  // namespace

update::TimeStampFormat TimeStampFormatOf(const QLocale& locale) {
    update::TimeStampFormat result;
    if (locale.language() == QLocale::C) return result;
    const QString date = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), u"dMy");
    const QString time = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), u"hHm");
    if (!date.isEmpty()) result.dateSeparator = date.toStdString();
    if (!time.isEmpty()) result.timeSeparator = time.toStdString();
    return result;
}

update::LocalDateTime LocalNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute()};
}

}  // namespace tolvex::shell::qt
