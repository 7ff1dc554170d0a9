#pragma once

#include "restore/RowsEncodingRules.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The rows of a dump's COPY statements (COPY's text format: a row a line,
// its fields apart by tabs) as a restore tells them when the server refuses
// one: by the columns of the statement that loads them.
namespace restore::server {

// A row by the columns (lower case) of the COPY statement that loads it,
// from its fields written in `encoding`; NULL is written "NULL".
QHash<QString, QString> copiedRow(
    const QString &statement, const QList<QByteArray> &fields, const RowsEncoding &encoding);

// The column of a row (its fields, written in `encoding`) whose bytes are no
// text, or empty: in `encoding` (`notIn` then its name) or, once COPY's
// escapes are read, in UTF-8 (`notIn` then UTF8).
QString notTextColumn(const QString &statement, const QList<QByteArray> &fields,
    const RowsEncoding &encoding, QString *notIn);

} // namespace restore::server
