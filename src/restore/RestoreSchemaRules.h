#pragma once

#include "common/SavedTextRules.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The main database's tables as this build ships them, read once from the
// shipped schema, with what a restore asks of each column and which names
// it keeps apart: what the restore's checks of a backup's rows
// (RestoreRowRules), its cleaning of the texts earlier builds stored
// (EarlierTextStore) and its fingerprint (SchoolFingerprintQueries) read.
// The texts the screens require and the names they keep apart come from
// each subsystem's rules module, in the screens' own words.
namespace restore {

// A table of the main database as this build ships it: its name and its
// columns in their order.
struct ShippedTableColumns
{
    QString name;
    QStringList columns;
};

// The shipped tables in the order the schema makes them (a parent before
// the tables that refer to it), read once from the shipped schema made in a
// database in memory; empty with `error` set when it cannot be read.
const QList<ShippedTableColumns> &ShippedMainTables(QString *error);

// The running copies' tables (presence, screens held): their rows belong to
// the copies that run, never to a backup.
bool IsRunningCopiesTable(const QString &table);

// What a column keeps, as the screens write it.
enum class Kind { Whole, Mark, Text, Date };

struct ColumnRules
{
    QString name;
    Kind kind = Kind::Text;
    int length = 0; // the most characters a text column keeps; 0: no limit
    bool key = false;
    // The rule of a text its screen refuses to save blank; null: none.
    const common::RequiredText *required = nullptr;
    QStringList values; // a flag's values as its screen writes them; empty: a free text
};

// An item of the names kept apart: a column, compared as it stands or by
// the engine's upper().
struct KeptItem
{
    QString column;
    bool upper = false;
};

// Texts the program keeps apart, by the items that together are one row's
// alone: a key of the database, as the schema writes it ("StateCode,
// upper(CityName)"), or a screen's rule, whose last item is the name.
struct KeptApart
{
    QList<KeptItem> items;
    // Kept apart by this screen's rule, not by the database (every row is
    // checked, as the screen compares the names); null: by a key.
    const common::KeptApartNames *screen = nullptr;
};

// A shipped table with what a restore asks of its rows.
struct TableRules
{
    QString name;
    QList<ColumnRules> columns;
    // The unique keys and indexes, and the names a screen keeps apart.
    QList<KeptApart> keptApart;
    // The keys of the rows the schema ships (the "none" rows of code 0,
    // whose names are empty), each key's values joined by a line break.
    QSet<QString> shippedRows;
};

// The shipped tables in their order; null with `error` set when the shipped
// schema cannot be read.
const QList<TableRules> *ShippedTableRules(QString *error);

} // namespace restore
