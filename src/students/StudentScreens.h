#pragma once

#include "common/Lists.h"
#include "common/Sql.h"
#include "common/SqlMessages.h"
#include "common/Widgets.h"
#include "masters/MasterScreen.h"

#include <QDate>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace studentregister {

// The statement and list helpers every screen shares, so that binding, LIKE
// escaping and lists with codes work alike everywhere.
namespace Sql = common;

// A text box of at most `maxLength` characters that never takes an
// apostrophe, typed or pasted; a paste that does not fit is refused whole.
inline QLineEdit *makeTextEdit(const QString &name, int maxLength, QWidget *parent)
{
    return common::makeTextField(name, maxLength, parent);
}

using common::makeButton;

// A red "*" beside a mandatory field.
QLabel *mandatoryMark(QWidget *parent, const QString &name = QString());

// A date counts as future when the working-date calendar holds no day on or
// after it. An engine error has been shown and counts as not future.
bool IsFutureDate(const QDate &date);
// The same test where an engine error must stop what depends on it: nullopt
// once the error has been shown.
std::optional<bool> FutureDateOrError(const QDate &date);

// The date-of-birth limit of the options ("dd/MMM/yyyy"), or an invalid date.
QDate OptionDate(const QString &text);

using common::setupListGrid;

} // namespace studentregister
