/*
 * Fills and reads combo boxes whose entries carry a name as their text and a numeric code as their
 * item data; signals are blocked while filling, so no change handler runs.
 */
#include "screenkit/Lists.h"

#include "common/Sql.h"
#include "screenkit/SqlMessages.h"

#include <QComboBox>
#include <QSqlError>

namespace screenkit {

void fillList(QComboBox *box, QSqlQuery query, bool blankFirst)
{
    const QSignalBlocker blocker(box);
    box->clear();
    if (blankFirst)
        box->addItem(QStringLiteral(" "), 0);
    // A list cut short would offer some of the codes as all of them.
    if (!readRowsOrTell(
            query, [&] { box->addItem(query.value(1).toString(), query.value(0).toInt()); })) {
        box->clear();
        return;
    }
    // Index -1 picks nothing, so listText answers empty and boundCode answers 0 until the user
    // chooses.
    box->setCurrentIndex(blankFirst ? 0 : -1);
}

int boundCode(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void setListText(QComboBox *box, const QString &text)
{
    const QString wanted = text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
    // A text that is not in the list makes findText give -1, which leaves nothing picked.
    box->setCurrentIndex(box->findText(wanted, Qt::MatchExactly));
}

QString listText(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

} // namespace screenkit
