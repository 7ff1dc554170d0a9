#pragma once

#include "common/DbResult.h"
#include "common/Lists.h"
#include "common/Sql.h"
#include "common/Widgets.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// What the school and academic-year screens share: statements with bound
// values on the main connection, and the fields and buttons they are built of.
namespace setup {

// The shared statement helpers, by the names the setup screens call them.
inline QSqlQuery runQuery(const QString &sql, const QVariantMap &values = {})
{
    return common::prepared(sql, values);
}
using common::countOf;
using common::execute;
using common::showEngineError;

using common::makeButton;
using common::makeTextField;

using common::boundCode;
using common::listText;
using common::setListText;

} // namespace setup
