#include "restore/KeptApartQueries.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "restore/RestoreRowQueries.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace restore {

namespace {

// A row as the search keeps it, for the fault that names it.
struct NamedRow
{
    qint64 line = 0;
    QStringList key;
    QString name;
};

// The first row (by its place in the search) that gave a form of the
// items, and the first changed one.
struct Earliest
{
    int any = -1;
    int changed = -1;
};

int earliestOf(int a, int b)
{
    return a < 0 ? b : b < 0 ? a : qMin(a, b);
}

void remember(Earliest *earliest, int row, bool changed)
{
    if (earliest->any < 0)
        earliest->any = row;
    if (changed && earliest->changed < 0)
        earliest->changed = row;
}

// One item's text in a form of the row's items, told from the others by its
// length; bytes that are no text in UTF-8 (on the file) as they stand.
QString part(const QString &text, bool utf8)
{
    return QString::number(text.size()) + (utf8 ? QLatin1Char(':') : QLatin1Char('!')) + text;
}

} // namespace

QString CleanedSource(bool server, int columns)
{
    QStringList named;
    for (int i = 0; i < columns; ++i)
        named << (server ? QStringLiteral("c%1 text").arg(i)
                         : QStringLiteral("json_extract(value, '$.c%1') AS c%1").arg(i));
    return server ? QStringLiteral("json_to_recordset(CAST(:rows AS json)) AS v(id tid, %1)")
                        .arg(named.join(QStringLiteral(", ")))
                  : QStringLiteral("(SELECT json_extract(value, '$.id') AS id, %1 FROM "
                                   "json_each(:rows)) AS v")
                        .arg(named.join(QStringLiteral(", ")));
}

bool FindNamesClash(const QSqlDatabase &db, const TableRules &table, const KeptApart &apart,
    const CleanedTexts *cleaned, std::optional<NamesClash> *clash, QString *error)
{
    const bool server = OnServer(db);
    const common::KeptApartNames *screen = apart.screen;
    QStringList inner { QStringLiteral("%1 AS line").arg(LineOf(server)),
        QStringLiteral("%1 AS id").arg(IdOf(server)) };
    const QList<const ColumnRules *> keys = ReadKeys(table, server, &inner);
    QStringList selected { QStringLiteral("t.line") };
    for (int k = 0; k < keys.size(); ++k)
        selected << QStringLiteral("t.k%1").arg(k);
    QStringList types;
    QString name;
    for (int i = 0; i < apart.items.size(); ++i) {
        const KeptItem &item = apart.items.at(i);
        QString value = QStringLiteral("t.%1").arg(item.column);
        if (cleaned)
            for (int c = 0; c < cleaned->columns.size(); ++c)
                if (cleaned->columns.at(c)->name.compare(item.column, Qt::CaseInsensitive) == 0)
                    value = QStringLiteral("COALESCE(v.c%1, %2)").arg(c).arg(value);
        name = value;
        if (item.upper)
            value = QStringLiteral("upper(%1)").arg(value);
        selected << QStringLiteral("%1 AS i%2").arg(WholeText(value, server)).arg(i);
        types << QStringLiteral("typeof(%1)").arg(value);
    }
    // On the file a value's type tells two keys apart too (1 and '1').
    if (!server)
        selected << types.join(QStringLiteral(" || ',' || ")) + QStringLiteral(" AS types");
    selected << (cleaned ? QStringLiteral("CASE WHEN v.id IS NULL THEN 0 ELSE 1 END AS changed")
                         : QStringLiteral("0 AS changed"));
    if (screen)
        selected << QStringLiteral("%1 AS name").arg(WholeText(name, server));
    // The names are the shipped schema's own; the texts come bound. The
    // empty names that repeat are not read (every student's who is not
    // relieved).
    // Two rows clash only where every item but the last is the same: the rows
    // come set by set (a class's divisions, a set of bands), so that only one
    // set's names are held, whatever the school's size.
    QString sets;
    for (int i = 0; i + 1 < apart.items.size(); ++i)
        sets += QStringLiteral("i%1, ").arg(i);
    const QString sql
        = QStringLiteral("SELECT %1 FROM (SELECT %2, * FROM %3) AS t%4%5 ORDER BY %6t.line")
              .arg(selected.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")),
                  table.name,
                  cleaned ? QStringLiteral(" LEFT JOIN %1 ON t.id = v.id")
                                .arg(CleanedSource(server, int(cleaned->columns.size())))
                          : QString(),
                  screen && screen->blankRepeats ? QStringLiteral(" WHERE %1 <> ''").arg(name)
                                                 : QString(),
                  sets);
    QSqlQuery query(db);
    // Nothing else runs on the connection until the last row is read: on the
    // server too the rows come one by one, not the whole table at once.
    query.setForwardOnly(true);
    query.prepare(sql);
    if (cleaned)
        query.bindValue(QStringLiteral(":rows"), cleaned->rows);
    if (!query.exec()) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    const int firstItem = 1 + int(keys.size());
    const int items = int(apart.items.size());
    const int afterItems = firstItem + items + (server ? 0 : 1);
    QString set; // the set read
    QList<NamedRow> rows; // of the set read
    // The set's rows' items in the form the others' are compared in, and in
    // the form the shown one is: a screen compares the name it shows trimmed.
    QHash<QString, Earliest> asOthers;
    QHash<QString, Earliest> asShown;
    const common::DbResult read = common::readRows(query, [&] {
        QString thisSet;
        for (int i = 0; i + 1 < items; ++i)
            thisSet += part(query.value(firstItem + i).toString(), true);
        if (thisSet != set) {
            set = thisSet;
            rows.clear();
            asOthers.clear();
            asShown.clear();
        }
        QString other = server ? QString() : query.value(firstItem + items).toString();
        QString shown = other;
        bool apartFromAll = false;
        for (int i = 0; i < items && !apartFromAll; ++i) {
            const QVariant value = query.value(firstItem + i);
            bool utf8 = true;
            const QString text = ReadText(value, server, &utf8);
            // A key takes rows without a value for apart.
            apartFromAll = value.isNull();
            if (!screen || i + 1 < items) {
                other += part(text, utf8);
                shown += part(text, utf8);
                continue;
            }
            apartFromAll = apartFromAll || (screen->blankRepeats && common::IsBlank(text));
            other += part(screen->storedForm(text), utf8);
            shown += part(common::ComparedName(text), utf8);
        }
        const bool changed = query.value(afterItems).toInt() == 1;
        NamedRow row;
        row.line = query.value(0).toLongLong();
        row.key = KeyOf(query, keys, 1);
        if (screen)
            row.name = ReadText(query.value(afterItems + 1), server);
        if (!apartFromAll) {
            const Earliest asOther = asOthers.value(shown);
            const Earliest alike = asShown.value(other);
            const int first = cleaned && !changed ? earliestOf(asOther.changed, alike.changed)
                                                  : earliestOf(asOther.any, alike.any);
            if (first >= 0) {
                // A set's rows come in their order: its first clash is the
                // one met first in it, and of the sets' the one a pass in
                // the rows' own order meets first is told.
                const NamedRow &earlier = rows.at(first);
                if (!*clash || row.line < (*clash)->lines[1])
                    *clash = NamesClash { { earlier.line, row.line }, { earlier.key, row.key },
                        { earlier.name, row.name } };
                return;
            }
        }
        rows << row;
        if (!apartFromAll) {
            remember(&asOthers[other], int(rows.size()) - 1, changed);
            remember(&asShown[shown], int(rows.size()) - 1, changed);
        }
    });
    if (!read) {
        *error = read.error();
        return false;
    }
    return true;
}

QString ClashFault(
    const NamesClash &clash, const TableRules &table, const QString &column, const QString &what)
{
    return QStringLiteral("Rows %1%2 and %3%4 of the table %5 in the backup hold in their %6 %7, "
                          "and the program keeps each %6 apart from the others.")
        .arg(QString::number(clash.lines[0]), KeyText(clash.keys[0]),
            QString::number(clash.lines[1]), KeyText(clash.keys[1]), table.name, column, what);
}

} // namespace restore
