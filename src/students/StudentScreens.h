#pragma once

#include "common/Sql.h"
#include "screenkit/Lists.h"
#include "screenkit/MasterScreen.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QDate>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace students {

// A red "*" beside a mandatory field.
QLabel *mandatoryMark(QWidget *parent, const QString &name = QString());

// A date counts as future when the working-date calendar holds no day on or
// after it (rows of every academic year count). nullopt once a failed read
// has been told: nothing is known of the date, and what depends on it stops.
std::optional<bool> IsFutureDate(const QDate &date);

} // namespace students
