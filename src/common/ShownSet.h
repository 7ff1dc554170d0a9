#pragma once

#include "common/DbResult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QSqlQuery;

namespace common {
class NativeRows;
class Rows;
} // namespace common

// A stored set as a screen showed it: the statement that reads it, its
// values and the rows it gave, each row one text. A screen that saves or
// deletes a set whole reads it through here when it shows it and hands it to
// its store; the store calls StillAsShown inside its write transaction and
// refuses, writing nothing, when another workstation changed the set
// meanwhile. Without this, a save that deletes the set and writes the grid
// back would delete rows the screen never showed and put back values the
// clerk never changed.
namespace common {

struct ShownCheck;

class ShownSet
{
public:
    ShownSet() = default;

    // Reads the set on `db`; nullopt with `error` set after an engine error.
    // The statement's columns are the ones a save may not lose unseen; the
    // order of its rows does not count.
    static std::optional<ShownSet> read(
        const QSqlDatabase &db, const QString &sql, const QVariantMap &values, DbResult *error);
    // The same on the main connection.
    static std::optional<ShownSet> read(
        const QString &sql, const QVariantMap &values, DbResult *error);

    // A set the caller reads itself, with its own statement (one kept
    // prepared, its values bound by position), when what it shows is made
    // from the very rows compared and the rows are too many to keep (a
    // class's marks for its rank list). Begin with the statement and values
    // as the caller runs them, then add each row as the caller reads it:
    // only a digest of the rows is kept, which StillAsShown compares as any
    // other set. The order of the rows does not count. When the caller's
    // statement reads more than the set (names that only show, say), `sql`
    // reads the set alone: row for row the first `columns` columns of the
    // caller's statement, of the same types.
    static ShownSet digestOf(const QString &sql, const QVariantList &values, int columns = -1);
    // Adds the row `query` is on; only for a set begun by digestOf.
    void addRow(const QSqlQuery &query);
    // The same for a row read straight from SQLite.
    void addRow(const NativeRows &row);

    // How many rows the set had when it was read.
    int rowCount() const { return m_digestOnly ? int(m_digest.rows) : int(m_rows.size()); }

private:
    // What is kept of a set read by digestOf: how many rows, and the sums of
    // two hashes of each row, so that the rows compare whatever their order.
    struct Digest
    {
        quint64 rows = 0;
        quint64 first = 0;
        quint64 second = 0;
        int columns = -1; // of the statement, counted at its first row when not given
        void add(const QSqlQuery &query);
        void add(const Rows &row);
        void add(const NativeRows &row);
        void addBytes(const char *bytes, qsizetype size);
        bool operator==(const Digest &other) const
        {
            return rows == other.rows && first == other.first && second == other.second;
        }
    };

    friend DbResult StillAsShown(
        const QSqlDatabase &db, const ShownSet &shown, const QString &what);
    friend DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
        const QVariantMap &values, const QString &what);
    friend DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
        const QVariantList &values, const QString &what);
    friend DbResult StillAsShown(
        const QSqlDatabase &db, const QList<ShownCheck> &checks, const QString &what);

    bool m_read = false;
    QString m_sql;
    QVariantMap m_values;
    QStringList m_rows; // sorted
    // A set begun by digestOf: its values by position, and the digest in
    // place of the rows.
    bool m_digestOnly = false;
    QVariantList m_positional;
    Digest m_digest;
};

// Inside the caller's write transaction on `db`: reads the set again and
// returns ok while it is the one shown; else a failure made by
// DbResult::changedMeanwhile naming `what` ("marks", "grade bands", ...), for
// the caller to return so that the transaction is rolled back. A set never
// read is refused too: a store must not write blind.
DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &what);
// The same on the main connection.
DbResult StillAsShown(const ShownSet &shown, const QString &what);
// The same for the set a store is about to write, given by its statement
// and values: a set the screen read for another choice (another exam,
// class, subject...) is refused as one never read, so that it never stands
// for the set that is replaced or deleted.
DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
    const QVariantMap &values, const QString &what);

// The same for a set begun by digestOf, given by its statement and its
// values by position.
DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
    const QVariantList &values, const QString &what);

// The same for several sets, each given by its statement and values, read
// again together: on the server in one round trip.
struct ShownCheck
{
    const ShownSet *shown = nullptr;
    QString sql;
    QVariantMap values;
};
DbResult StillAsShown(const QSqlDatabase &db, const QList<ShownCheck> &checks, const QString &what);

// The refusal's words: "The <what> were changed on another workstation since
// they were shown. Nothing is saved; view them again."
QString ChangedMeanwhileText(const QString &what);

} // namespace common
