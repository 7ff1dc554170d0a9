#include "restore/RestoreRowRules.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/SavedTextRules.h"
#include "common/Sql.h"
#include "common/TextRules.h"
#include "restore/KeptApartQueries.h"
#include "restore/RestoreRowQueries.h"
#include "restore/RestoreSchemaRules.h"

#include <QDate>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace restore {

namespace {

// The days a date field takes (QDateEdit's own range, which every date
// field of every build has kept; the working days' fields begin later).
const char kFirstDay[] = "1752-09-14";
const char kLastDay[] = "9999-12-31";

// A condition true for a value no screen writes into `column`; empty when
// the engine itself allows no other.
QString faultyWhen(const ColumnRules &column, bool server)
{
    const QString &name = column.name;
    switch (column.kind) {
    case Kind::Whole:
        return (server ? QStringLiteral("(%1 < 0 OR %1 > %2)")
                       : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'integer' OR %1 < 0 "
                                        "OR %1 > %2))"))
            .arg(name)
            .arg(kLargestStoredNumber);
    case Kind::Mark:
        // NaN is greater than every number on the server; infinities and
        // texts fall outside the range on the file.
        return (server ? QStringLiteral("(NOT (%1 >= 0 AND %1 <= %2))")
                       : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) NOT IN ('integer', "
                                        "'real') OR NOT (%1 >= 0 AND %1 <= %2)))"))
            .arg(name, QLatin1String(kLargestMark));
    case Kind::Date:
        // A date bound with its time keeps the time after the date. The
        // file's date() takes a day the month has not ("2026-02-30") as it
        // stands; counted on by a day, it is carried into the next month.
        return server ? QStringLiteral("(NOT isfinite(%1) OR %1 < DATE '%2' OR %1 > DATE '%3')")
                            .arg(name, QLatin1String(kFirstDay), QLatin1String(kLastDay))
                      : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'text' OR date(%1, "
                                       "'+0 days') IS NOT substr(%1, 1, 10) OR substr(%1, 1, 10) "
                                       "< '%2'))")
                            .arg(name, QLatin1String(kFirstDay));
    case Kind::Text:
        if (!column.values.isEmpty()) {
            // The values are this file's own constants.
            QStringList quoted;
            for (const QString &value : column.values)
                quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
            return (server ? QStringLiteral("(%1 NOT IN (%2))")
                           : QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'text' OR %1 NOT "
                                            "IN (%2)))"))
                .arg(name, quoted.join(QStringLiteral(", ")));
        }
        if (server)
            return QString(); // the server's own type keeps texts and their length
        if (column.length > 0)
            return QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) <> 'text' OR length(%1) > %2))")
                .arg(name)
                .arg(column.length);
        return QStringLiteral("(%1 IS NOT NULL AND typeof(%1) <> 'text')").arg(name);
    }
    return QString();
}

QString why(const ColumnRules &column)
{
    switch (column.kind) {
    case Kind::Whole:
        return QStringLiteral("which is not a whole number from 0 to %1").arg(kLargestStoredNumber);
    case Kind::Mark:
        return QStringLiteral("which is not a number from 0 to %1")
            .arg(QLatin1String(kLargestMark));
    case Kind::Date:
        return QStringLiteral("which is not a date from %1 to %2")
            .arg(common::DisplayDate(QDate::fromString(QLatin1String(kFirstDay), Qt::ISODate)),
                common::DisplayDate(QDate::fromString(QLatin1String(kLastDay), Qt::ISODate)));
    case Kind::Text:
        if (!column.values.isEmpty()) {
            QStringList quoted;
            for (const QString &value : column.values)
                quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
            return QStringLiteral("which is none of the values its screen writes (%1)")
                .arg(quoted.join(QStringLiteral(", ")));
        }
        return column.length > 0
            ? QStringLiteral("which is not a text of at most %1 characters").arg(column.length)
            : QStringLiteral("which is not a text");
    }
    return QString();
}

// What a restore says of a text whose bytes are no text in UTF-8, on either
// engine, or in the encoding `encoding` a server's dump names for its rows.
QString notUtf8(const QString &column, const QString &encoding = QString())
{
    if (!encoding.isEmpty() && encoding != QLatin1String("UTF8"))
        return QStringLiteral("holds in its %1 bytes that are not a text in %2 (the encoding "
                              "the backup names for its rows)")
            .arg(column, encoding);
    return QStringLiteral("holds in its %1 bytes that are not a text in UTF-8 (the encoding of "
                          "every text the program keeps)")
        .arg(column);
}

// The first row of `table` that no screen writes, or empty.
bool tableFault(const QSqlDatabase &db, const TableRules &table, QString *fault, QString *error)
{
    const bool server = OnServer(db);
    QStringList faultCases;
    QStringList valueCases;
    QList<const ColumnRules *> faulty;
    QStringList texts;
    QList<const ColumnRules *> textColumns;
    for (const ColumnRules &column : table.columns) {
        const QString when = faultyWhen(column, server);
        if (!when.isEmpty()) {
            faulty << &column;
            faultCases << QStringLiteral("WHEN %1 THEN %2").arg(when).arg(faulty.size());
            valueCases
                << QStringLiteral("WHEN %1 THEN %2").arg(when, ShownValue(column.name, server));
        }
        if (column.kind == Kind::Text) {
            textColumns << &column;
            texts << BeyondAscii(column.name, server);
        }
    }
    if (faulty.isEmpty() && textColumns.isEmpty())
        return true;
    QStringList selected { QStringLiteral("line"), QStringLiteral("fault"),
        QStringLiteral("value") };
    QStringList inner {
        QStringLiteral("%1 AS line").arg(LineOf(server)),
        faulty.isEmpty()
            ? QStringLiteral("0 AS fault")
            : QStringLiteral("CASE %1 ELSE 0 END AS fault").arg(faultCases.join(QLatin1Char(' '))),
        faulty.isEmpty()
            ? QStringLiteral("NULL AS value")
            : QStringLiteral("CASE %1 END AS value").arg(valueCases.join(QLatin1Char(' '))),
    };
    // The rows with a faulty value, or with a text that may hold a
    // character no box takes.
    QStringList marked { QStringLiteral("fault <> 0") };
    const QList<const ColumnRules *> keyColumns = ReadKeys(table, server, &inner, &selected);
    for (int i = 0; i < texts.size(); ++i) {
        inner << QStringLiteral("%1 AS t%2").arg(texts.at(i)).arg(i);
        selected << QStringLiteral("t%1").arg(i);
        marked << QStringLiteral("t%1 IS NOT NULL").arg(i);
    }
    QSqlQuery query(db);
    if (!ReadMarkedRows(query, table, inner, selected, marked, error))
        return false;
    const int firstText = 3 + int(keyColumns.size());
    // A read cut short before the faulty row would pass the backup: the
    // rows are read to the first fault or to their end.
    const common::DbResult read = common::readRowsUntil(query, [&] {
        const qint64 line = query.value(0).toLongLong();
        const QStringList key = KeyOf(query, keyColumns, 3);
        const int which = query.value(1).toInt();
        if (which > 0) {
            const ColumnRules &column = *faulty.at(which - 1);
            *fault = RowFault(table, line, key,
                QStringLiteral("holds %1 as its %2, %3")
                    .arg(Shortened(query.value(2).toString()), column.name, why(column)));
            return false;
        }
        for (int i = 0; i < textColumns.size(); ++i) {
            bool utf8 = true;
            const QString text = ReadText(query.value(firstText + i), server, &utf8);
            if (!utf8) {
                *fault = RowFault(table, line, key, notUtf8(textColumns.at(i)->name));
                return false;
            }
            if (!common::HasHiddenCharacter(text))
                continue;
            char32_t hidden = 0;
            for (const char32_t c : text.toUcs4())
                if (common::IsHiddenCharacter(c) && !hidden)
                    hidden = c;
            *fault = RowFault(table, line, key,
                QStringLiteral("holds in its %1 a character that no box of the program takes%2")
                    .arg(textColumns.at(i)->name,
                        hidden ? QStringLiteral(" (U+%1)").arg(
                            quint32(hidden), 4, 16, QLatin1Char('0'))
                               : QString()));
            return false;
        }
        return true;
    });
    return common::succeeded(read, error);
}

// The condition that a text of `column` may fail its screen's check, which
// only texts with no character of printable ASCII can: those rows alone are
// read. A NULL is a column an earlier build's file lacked.
QString mayFailRequired(const ColumnRules &column, bool server)
{
    const QString given = column.required->blankUntilAsked
        ? QStringLiteral("%1 <> ''").arg(column.name)
        : QStringLiteral("%1 IS NOT NULL").arg(column.name);
    return server ? QStringLiteral("(%1 AND %2 !~ '[!-~]')").arg(given, column.name)
                  : QStringLiteral("(%1 AND NOT %2 GLOB '*[!-~]*')").arg(given, column.name);
}

// The first row of `table` whose required text its screen would refuse
// (blank once trimmed), after the cleaning.
bool requiredFault(const QSqlDatabase &db, const TableRules &table, QString *fault, QString *error)
{
    const bool server = OnServer(db);
    QList<const ColumnRules *> required;
    QStringList inner { QStringLiteral("%1 AS line").arg(LineOf(server)) };
    QStringList selected { QStringLiteral("line") };
    QStringList anyText;
    const QList<const ColumnRules *> keyColumns = ReadKeys(table, server, &inner, &selected);
    for (const ColumnRules &column : table.columns)
        if (column.required) {
            inner << QStringLiteral("CASE WHEN %1 THEN %2 END AS t%3")
                         .arg(mayFailRequired(column, server), column.name)
                         .arg(required.size());
            selected << QStringLiteral("t%1").arg(required.size());
            anyText << QStringLiteral("t%1 IS NOT NULL").arg(required.size());
            required << &column;
        }
    if (required.isEmpty())
        return true;
    QSqlQuery query(db);
    if (!ReadMarkedRows(query, table, inner, selected, anyText, error))
        return false;
    const int firstText = 1 + int(keyColumns.size());
    const common::DbResult read = common::readRowsUntil(query, [&] {
        QStringList keyValues;
        for (int k = 0; k < keyColumns.size(); ++k)
            keyValues << query.value(1 + k).toString();
        // The "none" rows the schema ships hold empty names.
        const bool shippedRow = table.shippedRows.contains(keyValues.join(QLatin1Char('\n')));
        for (int i = 0; i < required.size(); ++i) {
            const QVariant value = query.value(firstText + i);
            if (value.isNull())
                continue;
            const ColumnRules &column = *required.at(i);
            const QString text = value.toString();
            if (text.isEmpty() && shippedRow)
                continue;
            QString what;
            if (text.isEmpty())
                what = QStringLiteral("nothing, and no screen of this program saves it empty");
            else if (common::IsBlank(text))
                what = QStringLiteral("only spaces: the %1 is left empty once they are trimmed, "
                                      "as a save trims it, and no screen of this program saves it "
                                      "empty")
                           .arg(column.name);
            else
                continue;
            *fault = QStringLiteral("Row %1 of the table %2 in the backup%3 holds as its %4 %5 "
                                    "(its screen says \"%6\").")
                         .arg(query.value(0).toLongLong())
                         .arg(table.name, KeyText(KeyOf(query, keyColumns, 1)), column.name, what,
                             QLatin1String(column.required->refusal));
            return false;
        }
        return true;
    });
    return common::succeeded(read, error);
}

// The names `table`'s screens keep apart, on every row, cleaned or not:
// the fault naming the first two rows a screen takes for one, or empty.
bool screenClash(const QSqlDatabase &db, const TableRules &table, QString *fault, QString *error)
{
    for (const KeptApart &apart : table.keptApart) {
        if (!apart.screen)
            continue;
        std::optional<NamesClash> clash;
        if (!FindNamesClash(db, table, apart, nullptr, &clash, error))
            return false;
        if (!clash)
            continue;
        const QString column = QString::fromLatin1(apart.screen->name);
        *fault = ClashFault(*clash, table, column,
            QStringLiteral("'%1' and '%2', which its screen takes for one %3 (\"%4\")")
                .arg(Shortened(clash->names[0]), Shortened(clash->names[1]), column,
                    QLatin1String(apart.screen->refusal)));
        return true;
    }
    return true;
}

// The rows that are no row of one table but a rule of the whole school: the
// one current academic year every screen works in, and the marker row.
bool schoolFault(const QSqlDatabase &db, QString *fault, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT (SELECT count(*) FROM AcademicYearSetup WHERE "
                                   "upper(Status) = 'Y'), (SELECT count(*) FROM MRCODE), "
                                   "(SELECT count(*) FROM MRCODE WHERE MRCode = 1)"))
        || !query.next()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    const qint64 current = query.value(0).toLongLong();
    if (current == 0)
        *fault = QStringLiteral("The table AcademicYearSetup in the backup holds no current "
                                "academic year: every screen works in the current year, and the "
                                "program keeps exactly one.");
    else if (current > 1)
        *fault = QStringLiteral("The table AcademicYearSetup in the backup holds %1 current "
                                "academic years: the program keeps exactly one.")
                     .arg(current);
    else if (query.value(1).toLongLong() != 1 || query.value(2).toLongLong() != 1)
        *fault = QStringLiteral("The table MRCODE in the backup does not hold the program's "
                                "marker row (one row, 1) alone.");
    return true;
}

// The fault of row `line` of a shipped table, told by `what` of the column
// named `column`, the row's key from `row`; empty when the table or the
// column is none the program ships.
QString faultOfColumn(const QString &table, qint64 line, const QString &column,
    const QHash<QString, QString> &row, const std::function<QString(const ColumnRules &)> &what)
{
    QString unread;
    const QList<TableRules> *tables = ShippedTableRules(&unread);
    if (!tables)
        return QString();
    for (const TableRules &shippedTable : *tables) {
        if (shippedTable.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList key;
        const ColumnRules *refused = nullptr;
        for (const ColumnRules &each : shippedTable.columns) {
            if (each.key)
                key << each.name + QLatin1Char(' ') + row.value(each.name.toLower());
            if (each.name.compare(column, Qt::CaseInsensitive) == 0)
                refused = &each;
        }
        return refused ? RowFault(shippedTable, line, key, what(*refused)) : QString();
    }
    return QString();
}

} // namespace

QString RestoredRowsFault(const QSqlDatabase &db, QString *error)
{
    const QList<TableRules> *tables = ShippedTableRules(error);
    if (!tables)
        return QString();
    QString fault;
    for (const TableRules &table : *tables) {
        if (IsRunningCopiesTable(table.name))
            continue;
        // A table's values first, then the rules of its screens: the texts
        // they require, then the names they keep apart.
        if (!tableFault(db, table, &fault, error) || !fault.isEmpty())
            return fault;
        if (!requiredFault(db, table, &fault, error) || !fault.isEmpty())
            return fault;
        if (!screenClash(db, table, &fault, error) || !fault.isEmpty())
            return fault;
    }
    schoolFault(db, &fault, error);
    return fault;
}

QString RefusedValueFault(const QString &table, qint64 line, const QString &column,
    const QString &value, const QHash<QString, QString> &row)
{
    return faultOfColumn(table, line, column, row, [&value](const ColumnRules &refused) {
        return QStringLiteral("holds %1 as its %2, %3")
            .arg(Shortened(value), refused.name, why(refused));
    });
}

QString NotUtf8Fault(const QString &table, qint64 line, const QString &column,
    const QHash<QString, QString> &row, const QString &encoding)
{
    return faultOfColumn(table, line, column, row,
        [&encoding](const ColumnRules &refused) { return notUtf8(refused.name, encoding); });
}

} // namespace restore
