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

} // namespace common
