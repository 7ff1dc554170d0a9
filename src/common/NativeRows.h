#pragma once

#include "common/DbResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVarLengthArray>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace common {

// A statement run straight on SQLite, on the connection Qt opened: Qt's
// driver makes a QVariant of every value of every row, which on a class's
// thousands of marks costs twice what the engine does, and goes through its
// own layers for every row a set writes. The values are read where SQLite
// keeps them, and only until the next row. On another engine onSqlite() is
// false and the caller runs its statement through QSqlQuery as everywhere
// else.
//
// Nothing is kept prepared between reads: the connection may be closed and
// opened again (a restore), and a statement left behind would hold it.
class NativeRows
{
public:
    // Prepares `sql` (placeholders "?") and binds `values` by position.
    NativeRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values);
    ~NativeRows();
    NativeRows(const NativeRows &) = delete;
    NativeRows &operator=(const NativeRows &) = delete;

    bool onSqlite() const { return m_connection != nullptr; }

    // Binds `values` afresh, for the statement to run again (a row of a set
    // written); false after an error (error() tells). Only values that
    // bindsAsQtDoes() are bound as Qt's driver would bind them.
    bool bind(const QVariantList &values);
    static bool bindsAsQtDoes(const QVariant &value);
    // Runs a statement that gives no rows (an insert); false after an error.
    bool run();

    // The next row; false at the end or after an error (error() tells).
    bool next();
    // The engine's error as a failure of the program's words; ok when none.
    DbResult error() const { return m_error; }

    int columnCount() const { return int(m_cells.size()); }
    // The row's values, each taken from SQLite once when the row was read.
    // Valid until the next row. utf8() is a text as SQLite keeps it; text()
    // converts it as Qt's driver does, whatever the bytes, which costs an
    // allocation each call.
    bool isNull(int column) const { return m_cells.at(column).kind == Kind::Null; }
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView utf8(int column) const { return m_cells.at(column).utf8; }
    QString text(int column) const;

    // How Qt's driver would give the value: its kind, so that a digest made
    // here meets one made from a QSqlQuery over the same rows.
    enum class Kind { Null, Integer, Real, Text, Bytes };
    Kind kind(int column) const { return m_cells.at(column).kind; }

private:
    void fail();

    struct Cell
    {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView utf8; // a text's or a blob's bytes
    };
    QVarLengthArray<Cell, 8> m_cells;
    QSqlDatabase m_db;
    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    DbResult m_error;
};

} // namespace common
