#pragma once

#include "support/ScriptedMessages.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>

// A fresh program folder for one test: new database files made from the
// shipped schema, both connections open, the run-time state reset and the
// message boxes scripted. Destroy it after every screen built on it.
class TestProgramFolder
{
public:
    // openConnections = false leaves the files closed (start-up tests).
    explicit TestProgramFolder(bool openConnections = true);
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path(const QString &name = QString()) const;

    // Runs one statement on the main connection with named bound values;
    // fails the calling test through the returned message when it fails.
    QString exec(const QString &sql, const QVariantMap &values = {}) const;
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const;

    // A login with the given rights: letters per form name, e.g.
    // {{"frmMasStateMaster", "DNE"}}. Sets the run-time user to it. With a
    // password, the login stores its hash as the user screens do, so the
    // real login accepts it; without one, no password opens it.
    QString addLogin(int userCode, const QString &userName, const QString &loginId,
        const QList<QPair<QString, QString>> &rights, bool blocked = false,
        const QString &password = QString());
    void setLoggedInUser(int userCode, const QString &userName);

    // A school (Velmora High, in Kochi, Kerala) and the current academic year
    // 2026 - 2027 with one working day, 1 June 2026: the main window then
    // forces no setup screen. Returns the failure as exec() does.
    QString addSchoolAndYear() const;

    // Another copy of the program, running on `workstation` (a presence row
    // beaten just now), that holds the registration of `screen` unless it is
    // empty. Returns the failure as exec() does.
    QString addOtherWorkstation(const QString &workstation, const QString &screen = QString(),
        qint64 processId = 4242) const;

    // Whether the tests run on a PostgreSQL server (SCORELENS_TEST_ENGINE=
    // postgres, with libpq's PG* variables naming the server) instead of the
    // SQLite files. On the server each folder gets a database of its own,
    // named by the folder's Scorelens.ini, and there is no Scorelens.db.
    static bool onServer();

    // A trigger on the main database, standing in for another workstation's
    // write or for a failing engine: before or after ("BEFORE INSERT",
    // "AFTER DELETE", ...) each row of `table`, when `condition` (may name
    // NEW or OLD; empty for always) holds, it runs `statements` (';'
    // separated; raise() gives a failing one). Empty on success.
    QString addTrigger(const QString &name, const QString &timing, const QString &table,
        const QString &statements, const QString &condition = QString()) const;
    QString dropTrigger(const QString &name, const QString &table) const;
    // A statement for addTrigger that fails the write with `message`; as a
    // refusal (a broken key) or as any other engine error (SQLite's RAISE is
    // always a refusal).
    static QString raise(const QString &message, bool refusal = false);
    // An aggregate joining `expression`'s values with ',' (SQLite's
    // group_concat), for reading rows back in one text. The server joins
    // them in `orderBy`'s order; SQLite in the order the statement reads.
    static QString joined(const QString &expression, const QString &orderBy = QString());

    // Runs one statement on the test server's maintenance database (to make
    // or drop databases); empty on success.
    static QString serverAdmin(const QString &sql);

    // On the server: a setting of the folder's database that every session
    // takes at its start (ALTER DATABASE ... SET), as an administrator may
    // set one for the login, with the main connection opened again to take
    // it; nothing on SQLite. Empty on success.
    QString setServerSetting(const QString &name, const QString &value) const;

    // Opens another connection to this folder's main database, as a second
    // workstation would; empty on success, else the engine's message.
    QString openOtherConnection(const QString &connectionName) const;

    // How many shared tables or views named `name` (written unquoted) the
    // main database holds as the connection `connectionName` sees it; a
    // connection's own temporary ones are not counted. -1 on failure.
    static int sharedObjects(const QString &connectionName, const QString &name);

    // The first column of every row of `sql`, in the rows' order, joined
    // with `separator`: rows read back in one text without an aggregate
    // (group_concat / string_agg) whose row order neither engine promises.
    QString joinedRows(const QString &sql, const QVariantMap &values = {},
        const QString &separator = QStringLiteral(";")) const;
    // `column` (REAL on SQLite, NUMERIC(10,2) on the server) as SQLite's ||
    // writes a REAL, "35.0" or "12.5", on either engine; the server writes
    // the numeric's two places ("35.00").
    static QString realText(const QString &column);

    // Turns the main connection's checking of foreign keys off or on, so a
    // test can leave a row without what it points at (on the server, by the
    // session's replication role, which skips the key checks).
    QString setForeignKeys(bool on) const;
    // Runs one statement as exec() does with the foreign keys unchecked, to
    // leave a row that points at nothing (as an earlier build's data may).
    QString execUnchecked(const QString &sql, const QVariantMap &values = {}) const;

    ScriptedMessages messages;

    // On the server: writes to `file` a dump (pg_dump's custom format) of a
    // copy of this folder's database with `statements` run on the copy, as
    // a backup of another day would be; the folder's database stays as it
    // is. The main connection is closed meanwhile (the server copies only a
    // database nobody is connected to). Empty on success.
    QString dumpChangedCopy(const QString &file, const QStringList &statements) const;

private:
    QTemporaryDir m_dir;
    QString m_error;
    QString m_serverDatabase;
};
