#pragma once

#include <QSqlQuery>
#include <QString>

class QComboBox;

// Lists filled from a query of (code, name): the name as the entry's text,
// the code as its item data.
namespace screenkit {

// Fills the list from the query's rows; with `blankFirst` a single blank
// entry comes first and is picked, otherwise nothing is picked. A failed
// query, or a read of it cut short (its engine error shown), leaves the list
// empty.
void fillList(QComboBox *box, QSqlQuery query, bool blankFirst);

// The code carried by the picked entry, 0 when none.
int boundCode(const QComboBox *box);

// Picks the entry with that text; a blank text picks the blank entry, or none.
void setListText(QComboBox *box, const QString &text);

// The list's text: empty when nothing is picked.
QString listText(const QComboBox *box);

} // namespace screenkit
