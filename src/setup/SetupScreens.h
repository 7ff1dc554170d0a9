#pragma once

#include "common/DbResult.h"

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

// A statement run on the main connection with named values bound (":name").
QSqlQuery runQuery(const QString &sql, const QVariantMap &values = {});

// The first column of the first row as a number; nullopt after an engine
// error, which has been shown.
std::optional<int> countOf(const QString &sql, const QVariantMap &values = {});

// One statement of a save or delete, inside the caller's transaction.
DbResult execute(const QString &sql, const QVariantMap &values = {});

// An engine error outside a save or delete (critical icon).
void showEngineError(const QSqlQuery &query);

// A text box that never takes an apostrophe and takes at most `maxLength`
// characters; a paste that does not fit is refused whole, never cut.
QLineEdit *makeTextField(const QString &name, int maxLength, QWidget *parent = nullptr);

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent = nullptr);

// A list's text: empty when nothing is picked.
QString listText(const QComboBox *box);
// Picks the entry with that text; a blank text picks the blank entry, or none.
void setListText(QComboBox *box, const QString &text);
// The code carried by the picked entry, 0 when none.
int boundCode(const QComboBox *box);

} // namespace setup
