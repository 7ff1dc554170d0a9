#pragma once

#include "common/DbResult.h"
#include "common/Lists.h"
#include "common/Sql.h"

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

// A text box that never takes an apostrophe and takes at most `maxLength`
// characters; a paste that does not fit is refused whole, never cut.
QLineEdit *makeTextField(const QString &name, int maxLength, QWidget *parent = nullptr);

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent = nullptr);

using common::boundCode;
using common::listText;
using common::setListText;

} // namespace setup
