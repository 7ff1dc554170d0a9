#include "common/Dates.h"

#include <QLocale>

namespace common {

namespace {
// The C locale writes the three-letter English month names ("Sep"); the
// English locales of some Qt versions write "Sept", which breaks the format.
const QLocale &english()
{
    static const QLocale locale = QLocale::c();
    return locale;
}
} // namespace

QDate DayOf(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString DisplayDate(const QDate &date)
{
    return date.isValid() ? english().toString(date, QStringLiteral("dd/MMM/yyyy")) : QString();
}

QDate ReadDisplayDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    return english().toDate(trimmed, QStringLiteral("dd/MMM/yyyy"));
}

QString StoredDate(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isSeparator(QChar c)
{
    return QStringLiteral("/-. ,").contains(c);
}

// The month whose English name begins with the letters (three at least); 0
// for none.
int monthNamed(const QString &letters)
{
    if (letters.size() < 3)
        return 0;
    for (int m = 1; m <= 12; ++m)
        if (english().monthName(m, QLocale::LongFormat).startsWith(letters, Qt::CaseInsensitive))
            return m;
    return 0;
}

} // namespace

bool IsTypedDateCharacter(QChar c)
{
    return isDigit(c) || isLetter(c) || isSeparator(c);
}

TypedDate ReadTypedDate(const QString &text, int thisYear)
{
    TypedDate read;
    // Runs of digits and runs of letters; a separator, or a change from
    // digits to letters, ends a run.
    QStringList parts;
    QString run;
    for (const QChar c : text.trimmed()) {
        if (!IsTypedDateCharacter(c))
            return read;
        if (!run.isEmpty() && (isSeparator(c) || isDigit(c) != isDigit(run.back()))) {
            parts << run;
            run.clear();
        }
        if (!isSeparator(c))
            run += c;
    }
    if (!run.isEmpty())
        parts << run;
    // Digits alone: two for the day, two for the month, then the year.
    if (parts.size() == 1 && isDigit(parts.front().front())
        && (parts.front().size() == 8 || parts.front().size() == 6)) {
        const QString digits = parts.takeFirst();
        parts << digits.left(2) << digits.mid(2, 2) << digits.mid(4);
    }
    if (parts.size() != 3)
        return read;
    const QString &day = parts.at(0);
    const QString &month = parts.at(1);
    const QString &year = parts.at(2);
    if (!isDigit(day.front()) || day.size() > 2 || !isDigit(year.front())
        || (year.size() != 2 && year.size() != 4) || (isDigit(month.front()) && month.size() > 2))
        return read;
    read.day = day.toInt();
    read.year = year.toInt();
    if (year.size() == 2) {
        read.year += thisYear / 100 * 100;
        if (read.year > thisYear + 20)
            read.year -= 100;
    }
    if (read.year < 1)
        return read;
    read.month = isDigit(month.front()) ? month.toInt() : monthNamed(month);
    if (read.month < 1 || read.month > 12) {
        read.fault = TypedDate::Fault::NoSuchMonth;
        return read;
    }
    read.date = QDate(read.year, read.month, read.day);
    read.fault = read.date.isValid() ? TypedDate::Fault::None : TypedDate::Fault::NoSuchDay;
    return read;
}

} // namespace common
