/*
 * Keeps a chart table in the temporary table TempChartReport of the connection
 * common::gobjConnection returns, and reads it back into a ChartTable. WriteChartTable drops any
 * earlier copy, creates one VARCHAR label column and one FLOAT column per series, then inserts
 * every row through a single prepared statement. ReadChartTable rebuilds labelColumn,
 * seriesColumns and rows from the columns and rows of that table. Both first check the
 * connection's own temporary tables by name through tableExists, so a read before any write
 * returns false with no error set.
 */
#include "analysis/ChartTableStore.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace analysis {

namespace {

// Column names come from the subjects' short names: quoted as identifiers so
// that no name can change the statement.
QString identifier(const QString &name)
{
    // Doubling each quote keeps it inside the identifier: a name A"B becomes "A""B".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Returns false so that a caller can leave with `return fail(...)`; the message is copied only
// when the caller passed an error string.
bool fail(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = common::engineMessage(query.lastError());
    return false;
}

// The table is a temporary one of this copy's own connection: another
// workstation on the same program folder never sees, replaces or drops it.
// Its name then finds the temporary table before any table of the file.
QSqlDatabase chartConnection()
{
    return common::gobjConnection();
}

bool tableExists(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.prepare(common::dialect::ownTemporaryTableCount());
    query.bindValue(QStringLiteral(":name"), QStringLiteral("TempChartReport"));
    // A count that fails to run or returns no row also reads as no table.
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

} // namespace

bool WriteChartTable(const ChartTable &table, bool emptyValueFails, QString *error, int *inserted)
{
    if (inserted)
        *inserted = 0;
    QSqlDatabase db = chartConnection();
    QSqlQuery query(db);
    // The drop is skipped for a missing table, since dropping it would fail; it names the
    // temporary schema, so a table of the same name in the file is never the one dropped.
    if (tableExists(db)
        && !query.exec(QStringLiteral("DROP TABLE %1.TempChartReport")
                           .arg(common::dialect::temporarySchema())))
        return fail(query, error);

    QStringList columns { identifier(table.labelColumn) + QStringLiteral(" VARCHAR(50)") };
    // FLOAT is an eight-byte number on both engines (the server's REAL has
    // four bytes).
    for (const QString &series : table.seriesColumns)
        columns << identifier(series) + QStringLiteral(" FLOAT");
    if (!query.exec(QStringLiteral("CREATE TEMP TABLE TempChartReport (")
            + columns.join(QStringLiteral(", ")) + QLatin1Char(')')))
        return fail(query, error);

    // One placeholder for the label and one per series: three series give "?, ?, ?, ?".
    QStringList marks(table.seriesColumns.size() + 1, QStringLiteral("?"));
    QSqlQuery add(db);
    if (!add.prepare(QStringLiteral("INSERT INTO TempChartReport VALUES (")
            + marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
        return fail(add, error);
    for (const ChartRow &row : table.rows) {
        add.bindValue(0, row.label);
        for (int i = 0; i < table.seriesColumns.size(); ++i) {
            // A row with fewer values than series gets empty text for the rest, which is then
            // handled like a blank cell.
            const QString text = i < row.values.size() ? row.values.at(i).trimmed() : QString();
            bool ok = false;
            const double value = text.toDouble(&ok);
            // With emptyValueFails false, "" becomes NULL and "abc" fails; with it true, "" fails
            // too. Rows inserted before the failing one stay in the table, and `inserted` counts
            // them.
            if (!ok && (emptyValueFails || !text.isEmpty())) {
                if (error)
                    *error = QStringLiteral("Not a number: '%1'").arg(text);
                return false;
            }
            // A NULL typed as double, so the FLOAT column receives no value rather than text.
            add.bindValue(i + 1, ok ? QVariant(value) : QVariant(QMetaType(QMetaType::Double)));
        }
        if (!add.exec())
            return fail(add, error);
        if (inserted)
            ++*inserted;
    }
    return true;
}

bool ReadChartTable(ChartTable *table, QString *error)
{
    *table = ChartTable();
    QSqlDatabase db = chartConnection();
    if (!tableExists(db))
        return false;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM TempChartReport")))
        return fail(query, error);
    const QSqlRecord record = query.record();
    if (record.count() == 0)
        return false;
    table->labelColumn = record.fieldName(0);
    for (int i = 1; i < record.count(); ++i)
        table->seriesColumns << record.fieldName(i);
    const common::DbResult read = common::readRows(query, [&] {
        ChartRow row;
        row.label = query.value(0).toString();
        for (int i = 1; i < record.count(); ++i)
            row.values << (query.value(i).isNull() ? QString() : query.value(i).toString());
        table->rows.append(row);
    });
    if (!common::succeeded(read, error)) {
        *table = ChartTable();
        return false;
    }
    return true;
}

} // namespace analysis
