/*
 * Small helpers the student screens share: a red mark for a mandatory field and a future-date test
 * against the ApplicationDate calendar.
 */
#include "students/StudentScreens.h"

#include "common/Dates.h"

#include <QLabel>
#include <QSqlError>

namespace students {

namespace {

const char kFutureDate[] = "SELECT count(*) FROM ApplicationDate WHERE ApplicationDate >= :day";

} // namespace

QLabel *mandatoryMark(QWidget *parent, const QString &name)
{
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    if (!name.isEmpty())
        mark->setObjectName(name);
    mark->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return mark;
}

std::optional<bool> IsFutureDate(const QDate &date)
{
    const auto count = screenkit::countOf(QString::fromLatin1(kFutureDate), { { "day", date } });
    if (!count)
        return std::nullopt;
    // A date after the calendar's last stored day counts 0 rows, so it is future; a date on or
    // before any stored day is not.
    return *count == 0;
}

} // namespace students
