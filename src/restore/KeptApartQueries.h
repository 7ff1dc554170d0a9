#pragma once

#include "restore/RestoreSchemaRules.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// Which two rows of a backup's table hold names the program keeps apart
// (by a key of the database, or by a screen's rule) that are one: one
// reading of every row, for the texts the cleaning of earlier builds' texts
// would give and for the rows as they stand alike.
namespace restore {

// The texts the cleaning gives some rows of a table, compared in place of
// theirs: one JSON text of objects, each a row's id (IdOf) as "id" and a
// cleaned text as "c0", "c1"... for the columns `columns` names in that
// order (none: the row keeps its own).
struct CleanedTexts
{
    QList<const ColumnRules *> columns;
    QString rows;
};

// The cleaned texts `rows` as a table `v` of the row's id and one text
// column c0, c1... per cleaned column (NULL where the row's text stays), for
// a statement that binds the JSON text as :rows.
QString CleanedSource(bool server, int columns);

// Two rows whose names are one: the earlier first.
struct NamesClash
{
    qint64 lines[2] = { 0, 0 };
    QStringList keys[2];
    QString names[2]; // the name of each, as stored (or as cleaned)
};

// The first two rows of `table` (by the later row, then the earlier) whose
// items of `apart` are one: as the engine compares them for a key (as they
// stand, or by upper()), or as the screen of `apart.screen` compares the
// name it shows (trimmed, and by the engine's upper() where it compares so)
// with the others' (as its KeptApartNames::storedForm holds them). Rows with no value in an
// item are apart, as a key takes them, and so are the blank names a screen
// lets repeat. With `cleaned`, each row its cleaning changes compared with
// its cleaned texts, and only two rows of which one is changed. `clash`
// stays empty when there are none; false with `error` set when the rows
// cannot be read.
bool FindNamesClash(const QSqlDatabase &db, const TableRules &table, const KeptApart &apart,
    const CleanedTexts *cleaned, std::optional<NamesClash> *clash, QString *error);

// What a restore says of two rows of `table` that hold in their `column`
// names that are one, which `what` tells.
QString ClashFault(
    const NamesClash &clash, const TableRules &table, const QString &column, const QString &what);

} // namespace restore
