#include "restore/EarlierTextStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/TextRules.h"
#include "restore/KeptApartQueries.h"
#include "restore/RestoreRowQueries.h"
#include "restore/RestoreSchemaRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace restore {

namespace {

struct CleanedRow
{
    qint64 line = 0;
    QVariant id;
    QStringList key;
    QList<int> columns; // which of the cleaned columns changed
    QStringList texts; // their cleaned texts
};

// The cleaned rows of `table`, read from the free texts `textColumns`
// (`query` reading them as t0, t1... after the line, the id and the key):
// each row whose texts hold only pasted hidden characters, with its
// cleaned texts; a fault when the cleaning leaves a required text empty.
// False when the read failed or was cut short, with `error` set: a row not
// read would be restored uncleaned.
bool cleanedRows(QSqlQuery &query, const TableRules &table,
    const QList<const ColumnRules *> &textColumns, const QList<const ColumnRules *> &keyColumns,
    bool server, QList<CleanedRow> *rows, QString *fault, QString *error)
{
    const int firstText = 2 + int(keyColumns.size());
    const common::DbResult read = common::readRowsUntil(query, [&] {
        CleanedRow row;
        for (int i = 0; i < textColumns.size(); ++i) {
            // Bytes that are no text are refused with the rows' other faults.
            bool utf8 = true;
            const QString text = ReadText(query.value(firstText + i), server, &utf8);
            if (!utf8 || !common::HasHiddenCharacter(text)
                || !common::HasOnlyPastedHiddenCharacters(text))
                continue;
            row.columns << i;
            row.texts << common::CleanedAsPasted(text);
        }
        if (row.columns.isEmpty())
            return true;
        row.line = query.value(0).toLongLong();
        row.id = query.value(1);
        row.key = KeyOf(query, keyColumns, 2);
        // A name without a letter is kept: the first build's Student and
        // Teacher Masters saved such names.
        for (int i = 0; i < row.columns.size(); ++i) {
            const ColumnRules &column = *textColumns.at(row.columns.at(i));
            if (column.required && row.texts.at(i).isEmpty()) {
                *fault = QStringLiteral("Row %1 of the table %2 in the backup%3 holds as its %4 "
                                        "only characters that no box of the program takes (an "
                                        "earlier build took them with a paste): the %4 is left "
                                        "empty once they are taken out, and no screen of this "
                                        "program saves it empty.")
                             .arg(row.line)
                             .arg(table.name, KeyText(row.key), column.name);
                rows->clear();
                return false;
            }
        }
        *rows << row;
        return true;
    });
    query.finish();
    return common::succeeded(read, error);
}

// Two rows whose cleaned texts would be one name that `table` keeps apart:
// the fault naming both, or empty.
bool cleanedClash(const QSqlDatabase &db, const TableRules &table, const CleanedTexts &cleaned,
    QString *fault, QString *error)
{
    for (const KeptApart &apart : table.keptApart) {
        QString named;
        for (const KeptItem &item : apart.items)
            for (const ColumnRules *column : cleaned.columns)
                if (column->name.compare(item.column, Qt::CaseInsensitive) == 0)
                    named = column->name;
        if (named.isEmpty())
            continue;
        std::optional<NamesClash> clash;
        if (!FindNamesClash(db, table, apart, &cleaned, &clash, error))
            return false;
        if (!clash)
            continue;
        *fault = ClashFault(*clash, table, named,
            QStringLiteral("texts that are one once the characters no box of the program takes "
                           "are taken out of them (an earlier build took them with a paste)"));
        return true;
    }
    return true;
}

// Takes out of the free texts of `table` the pasted hidden characters an
// earlier build stored (CleanedAsPasted), where they are the only hidden
// ones; `changed` gets a line for each row changed.
bool cleanTable(const QSqlDatabase &db, const TableRules &table, QStringList *changed,
    QString *fault, QString *error)
{
    const bool server = OnServer(db);
    CleanedTexts cleaned;
    QStringList inner { QStringLiteral("%1 AS line").arg(LineOf(server)),
        QStringLiteral("%1 AS id")
            .arg(server ? QStringLiteral("CAST(ctid AS TEXT)") : QStringLiteral("rowid")) };
    QStringList selected { QStringLiteral("line"), QStringLiteral("id") };
    QStringList anyText;
    const QList<const ColumnRules *> keyColumns = ReadKeys(table, server, &inner, &selected);
    for (const ColumnRules &column : table.columns)
        if (column.kind == Kind::Text && column.values.isEmpty()) {
            const int i = int(cleaned.columns.size());
            inner << QStringLiteral("%1 AS t%2").arg(BeyondAscii(column.name, server)).arg(i);
            selected << QStringLiteral("t%1").arg(i);
            anyText << QStringLiteral("t%1 IS NOT NULL").arg(i);
            cleaned.columns << &column;
        }
    if (cleaned.columns.isEmpty())
        return true;
    QSqlQuery query(db);
    if (!ReadMarkedRows(query, table, inner, selected, anyText, error))
        return false;
    QList<CleanedRow> rows;
    if (!cleanedRows(query, table, cleaned.columns, keyColumns, server, &rows, fault, error))
        return false;
    if (rows.isEmpty() || !fault->isEmpty())
        return true;
    QJsonArray json;
    for (const CleanedRow &row : rows) {
        QJsonObject object { { QStringLiteral("id"), QJsonValue::fromVariant(row.id) } };
        for (int i = 0; i < row.columns.size(); ++i)
            object.insert(QStringLiteral("c%1").arg(row.columns.at(i)), row.texts.at(i));
        json.append(object);
    }
    cleaned.rows = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (!cleanedClash(db, table, cleaned, fault, error))
        return false;
    if (!fault->isEmpty())
        return true;
    QStringList set;
    for (int i = 0; i < cleaned.columns.size(); ++i)
        set << QStringLiteral("%1 = COALESCE(v.c%2, %3%1)")
                   .arg(cleaned.columns.at(i)->name)
                   .arg(i)
                   .arg(server ? QStringLiteral("t.") : QString());
    // The names are the shipped schema's own; the texts come bound.
    query.prepare(server ? QStringLiteral("UPDATE %1 AS t SET %2 FROM %3 WHERE t.ctid = v.id")
                               .arg(table.name, set.join(QStringLiteral(", ")),
                                   CleanedSource(true, int(cleaned.columns.size())))
                         : QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %1.rowid = v.id")
                               .arg(table.name, set.join(QStringLiteral(", ")),
                                   CleanedSource(false, int(cleaned.columns.size()))));
    query.bindValue(QStringLiteral(":rows"), cleaned.rows);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    for (const CleanedRow &row : rows) {
        QStringList columns;
        for (const int i : row.columns)
            columns << cleaned.columns.at(i)->name;
        *changed << QStringLiteral("Row %1 of the table %2%3: %4")
                        .arg(row.line)
                        .arg(table.name, KeyText(row.key), columns.join(QStringLiteral(", ")));
    }
    return true;
}

} // namespace

bool CleanEarlierBuildTexts(
    const QSqlDatabase &db, QStringList *changed, QString *fault, QString *error)
{
    const QList<TableRules> *tables = ShippedTableRules(error);
    if (!tables)
        return false;
    for (const TableRules &table : *tables) {
        if (IsRunningCopiesTable(table.name))
            continue;
        if (!cleanTable(db, table, changed, fault, error))
            return false;
        if (!fault->isEmpty())
            return true;
    }
    return true;
}

} // namespace restore
