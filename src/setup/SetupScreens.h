#pragma once

#include "common/DbResult.h"
#include "common/Lists.h"
#include "common/Sql.h"
#include "common/SqlMessages.h"
#include "common/Widgets.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <optional>

class ChildForm;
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

// The screens that change the working year or date open only while no other
// screen is open. Otherwise the screen closes first, then shows `refusal`
// (the menus were never locked) and the answer is false. Opened, it locks the
// main menus until CloseExclusively.
bool OpenExclusively(ChildForm *form, const QString &refusal);
// `opened`: whether OpenExclusively let the screen open.
void CloseExclusively(bool opened);

} // namespace setup
