#pragma once

#include "restore/RestoreSchemaRules.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// How a restore reads the rows of a shipped table on either engine: each
// row's place among the table's rows, what finds the row again, its key
// and its texts (every byte of them), and how a fault names the row.
namespace restore {

bool OnServer(const QSqlDatabase &db);

// The row's number among the table's rows, as every fault counts it.
QString LineOf(bool server);

// What finds a row again inside the restore: its rowid, or on the server
// its place, which stays until the row is changed.
QString IdOf(bool server);

// A value as a fault shows it.
QString ShownValue(const QString &column, bool server);

// A text expression read whole: the server's comes with a character put
// before it (ReadText takes it off), as the driver takes a byte order mark at
// the start of a text for the encoding's mark and drops it; the file's comes
// as its bytes, as the engine's own pattern stops at a NUL and its driver
// would turn bytes that are not UTF-8 into characters of its own choosing.
QString WholeText(const QString &expression, bool server);

// Only texts with a character outside printable ASCII can hold one that no
// box takes: the text of `column` read by WholeText for those alone, else
// NULL.
QString BeyondAscii(const QString &column, bool server);

// A text read by WholeText; `utf8` false when the file's bytes are no text
// in UTF-8 (the server keeps none such).
QString ReadText(const QVariant &value, bool server, bool *utf8 = nullptr);

// The key columns of `table` in a read of its rows, shown as k0, k1...:
// read from the table (`inner`) and kept by the read around it
// (`selected`).
QList<const ColumnRules *> ReadKeys(
    const TableRules &table, bool server, QStringList *inner, QStringList *selected = nullptr);

// The key of the row `query` stands on, read by ReadKeys from its value
// `first` on: "StateCode 1".
QStringList KeyOf(const QSqlQuery &query, const QList<const ColumnRules *> &keys, int first);

// Reads the rows of `table` in their order that have one of the texts
// `marked` tells of (each "tN IS NOT NULL"): the columns `inner` reads from
// the table, kept as `selected`.
bool ReadMarkedRows(QSqlQuery &query, const TableRules &table, const QStringList &inner,
    const QStringList &selected, const QStringList &marked, QString *error);

// A row's key as a fault names it after the row: " (StateCode 1)".
QString KeyText(const QStringList &key);

// A value as a fault shows it: its first characters.
QString Shortened(const QString &value);

// What a restore says of row `line` of `table`, which holds `what`.
QString RowFault(const TableRules &table, qint64 line, const QStringList &key, const QString &what);

} // namespace restore
