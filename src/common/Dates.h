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

// A date as a clerk types it into a date field, read day first: the day, the
// month (in digits, or in letters in any case: "may", "MAY", "September",
// "Sept") and the year, with separators ("31/05/2027", "31-may-27",
// "31 May 2027") or without ("31052027", "310527", "31May2027"). A two-digit
// year is the one of the last hundred ending in it, up to 20 years ahead of
// `thisYear`.
struct TypedDate
{
    enum class Fault {
        None, // `date` is the date typed
        Unreadable, // no day, month and year in that order
        NoSuchMonth, // a month number beyond 1 to 12, or letters of no month
        NoSuchDay, // `month` of `year` has no such day
    };
    Fault fault = Fault::Unreadable;
    QDate date;
    int day = 0;
    int month = 0;
    int year = 0;
};
TypedDate ReadTypedDate(const QString &text, int thisYear);

// Whether a character may stand in a typed date: a digit, a letter of A to Z
// (of a month's name), or a separator ("/", "-", ".", " ", ",").
bool IsTypedDateCharacter(QChar c);

} // namespace common
