#pragma once

#include "common/DbResult.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// The rows of a dump of a main database on a PostgreSQL server loaded into
// the school's tables as the dump is read, and a row the server refuses
// told in the words of the checks.
namespace restore::server {

struct DumpContents;

// A failed statement of the restore: one another workstation kept waiting
// for longer than a save waits says so.
common::DbResult restoreFailure(const QSqlError &error);

// Runs a statement of the restore on its connection; a failure is told as
// restoreFailure tells it.
common::DbResult runStatement(const QSqlDatabase &db, const QString &sql);

// The school's tables emptied and filled with the dump's rows alone, inside
// the caller's transaction: nothing of the dump's text runs but its rows,
// which COPY takes as values. No table is dropped or made: each keeps its
// owner and every right given on it, table or column, with its grantor.
// The dump is read as a stream and checked again as its rows are loaded
// (pg_restore writing its entries in the order of the list `loadOrder`):
// no more of it is held than a piece of the script, whatever the school's
// size. The rows loaded are then checked as the screens check what a clerk
// types, after the texts an earlier build stored with characters its boxes
// took from a paste are kept as today's boxes take them (the rows changed
// so go to `cleaned`).
common::DbResult replaceTables(const QSqlDatabase &db, const DumpContents &dump,
    const QString &loadOrder, QStringList *cleaned);

} // namespace restore::server
