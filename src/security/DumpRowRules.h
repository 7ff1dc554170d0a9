#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The rows of a dump's COPY statements (COPY's text format: a row a line,
// its fields apart by tabs) as a restore tells them when the server refuses
// one: by the columns of the statement that loads them.
namespace security::server {

// A row by the columns (lower case) of the COPY statement that loads it,
// from its fields; NULL is written "NULL".
QHash<QString, QString> copiedRow(const QString &statement, const QList<QByteArray> &fields);

// The column of a row (its fields) whose bytes are no text in UTF-8, or
// empty.
QString notUtf8Column(const QString &statement, const QList<QByteArray> &fields);

} // namespace security::server
