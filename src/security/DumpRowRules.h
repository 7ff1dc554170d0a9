#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The rows of a dump's COPY statements (COPY's text format: a row a line,
// its fields apart by tabs) as a restore tells them when the server refuses
// one: by the columns of the statement that loads them.
namespace security::server {

// An encoding a dump's rows may be written in: the client encoding pg_dump
// wrote them in. This build writes UTF8; an earlier build wrote whichever
// the workstation's environment named (PGCLIENTENCODING).
struct RowsEncoding
{
    const char *name; // the server's name, as a dump's script names it
    const char *decoder; // the name this program reads it by; none for UTF-8
    bool utf8() const { return !decoder; }
};

// The encoding `name` (as the script of a dump names it in its SET
// client_encoding) if a restore loads and reads rows written in it: UTF8,
// SQL_ASCII (the database's own bytes, UTF-8) and each client encoding the
// server converts to UTF8 that this program reads too, one of a fixed list.
// None for any other name.
const RowsEncoding *rowsEncoding(const QString &name);

// A row by the columns (lower case) of the COPY statement that loads it,
// from its fields written in `encoding`; NULL is written "NULL".
QHash<QString, QString> copiedRow(
    const QString &statement, const QList<QByteArray> &fields, const RowsEncoding &encoding);

// The column of a row (its fields, written in `encoding`) whose bytes are no
// text, or empty: in `encoding` (`notIn` then its name) or, once COPY's
// escapes are read, in UTF-8 (`notIn` then UTF8).
QString notTextColumn(const QString &statement, const QList<QByteArray> &fields,
    const RowsEncoding &encoding, QString *notIn);

} // namespace security::server
