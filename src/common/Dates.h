#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace common {

// A date read from the database (ISO text, possibly with a time part): only
// the day counts. Null or unreadable gives an invalid date.
QDate DayOf(const QVariant &value);

// A date as every screen shows it: "dd/MMM/yyyy" with English month names,
// whatever the machine's language. An invalid date gives an empty text.
QString DisplayDate(const QDate &date);

// A date typed or shown as "dd/MMM/yyyy" (English month names, any letter
// case); an empty or unreadable text gives an invalid date.
QDate ReadDisplayDate(const QString &text);

// The date as the database stores it (ISO text).
QString StoredDate(const QDate &date);

} // namespace common
