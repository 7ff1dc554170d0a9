#include "screenkit/Lists.h"

#include "common/Dialect.h"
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
    box->setCurrentIndex(blankFirst ? 0 : -1);
}

void LoadClassList(QComboBox *box)
{
    fillList(box,
        common::prepared(QStringLiteral("SELECT ClassCode, ClassName FROM ClassDivisionMaster "
                                        "WHERE ClassCode > 0 ORDER BY ClassOrder")),
        true);
}

void LoadDivisionList(QComboBox *box, int classCode, bool blankFirst)
{
    fillList(box,
        common::prepared(
            QStringLiteral("SELECT DivisionCode, DivisionName FROM ClassDivisionDetails "
                           "WHERE ClassCode = :c ORDER BY ")
                + common::dialect::nameOrder(QStringLiteral("DivisionName")),
            { { QStringLiteral("c"), classCode } }),
        blankFirst);
}

int boundCode(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void setListText(QComboBox *box, const QString &text)
{
    const QString wanted = text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
    box->setCurrentIndex(box->findText(wanted, Qt::MatchExactly));
}

QString listText(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

} // namespace screenkit
