#pragma once

#include "common/DbResult.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

// libpq's connection (PGconn).
struct pg_conn;
struct sqlite3;

class QSqlQuery;

namespace common {

// File names of the four database files in the program folder.
inline const char kMainDatabaseFile[] = "Scorelens.db";
inline const char kTempDatabaseFile[] = "TempScorelens.db";
inline const char kBackupDatabaseFile[] = "BackupRestoreDetails.db";
inline const char kHelpDatabaseFile[] = "Scorelenshelp.db";

// Connection names of the two connections that live for the whole run.
inline const char kMainConnection[] = "gobjConnection";
inline const char kTempConnection[] = "gobjTempConnection";

// How long a statement waits for another connection's lock before it fails.
inline constexpr int kBusyTimeoutMs = 5000;

// On the server, the transaction lock every write takes first (any number
// of the program's own; the server has no other use for it).
inline constexpr qint64 kWriteLockKey = 0x53636f72656c656e; // "Scorelen"

// What a save shows when its write cannot start (or finish) because another
// workstation keeps writing for longer than the busy timeout. Nothing was
// written and the screen keeps what was typed, so the user can try again.
inline const char kDatabaseBusyMessage[]
    = "The database is busy on another workstation. Try again.";

// On the server, the lock a restore holds from its last look at the other
// workstations to the end of the replacement; a workstation kept waiting
// meanwhile is told kRestoreUnderWayMessage instead of kDatabaseBusyMessage.
inline constexpr qint64 kRestoreLockKey = 0x53636f7265737472; // "Scorestr"
inline const char kRestoreUnderWayMessage[]
    = "A restore of the database is under way on another workstation. Try again when it "
      "is done.";

// The busy message a statement of `db` kept waiting should give: on the
// server kRestoreUnderWayMessage while another workstation's restore holds
// kRestoreLockKey, else kDatabaseBusyMessage.
QString busyMessage(const QSqlDatabase &db);

// The statement of a server's advisory lock on `keys`: one key of the
// program's own (kWriteLockKey...), or two separated by a comma.
enum class AdvisoryLock {
    UntilTransactionEnds, // waited for, held until the transaction ends
    UntilLetGo, // waited for, held until let go of or the connection closes
    IfFree, // taken only while free; the statement's one value says whether
    LetGo,
};
QString advisoryLockStatement(AdvisoryLock what, const QString &keys);
QString advisoryLockStatement(AdvisoryLock what, qint64 key);

// What a workstation says, once, when the main database file it opened was
// replaced by another file (a compaction or restore elsewhere).
inline const char kDatabaseReplacedMessage[]
    = "The database was replaced on another workstation; Scorelens will close.";

// What a workstation says, once, when the server ended its connection (the
// server restarted, or an administrator ended the session): whatever was
// being saved was rolled back whole by the server, and the run ends.
inline const char kConnectionLostMessage[]
    = "The connection to the database server was lost; Scorelens will close.";

// What a workstation says when the server stopped a statement before it was
// done: it ran past the time limit set for the login or the database
// (statement_timeout), or the server's administrator cancelled it. The
// server undid whatever the statement's transaction had written, so a save
// stopped so is not saved and its entry stays on the screen to be saved
// again.
inline const char kStatementStoppedMessage[]
    = "The database server stopped the work before it was done: it ran longer than the server "
      "allows, or was cancelled there. Try again, or ask the server's administrator about its "
      "time limit.";

// How long a workstation waits on a server that answers nothing at all (no
// reply, not even the network's acknowledgement of what was sent) before it
// counts the connection lost. A statement the server is still working on is
// never cut: the server's machine answers the connection's probes meanwhile.
inline constexpr int kServerSilenceSeconds = 10;

// The schema of the school's tables on a server. Every connection names it
// alone as its search path (the server's own catalog is searched before it
// still), so no schema made later (one named after the login, say) can put
// its tables or views in the place of the program's.
inline const char kServerSchema[] = "public";

// libpq's connection under a server connection; null for SQLite and for a
// connection this program closed.
pg_conn *serverHandle(const QSqlDatabase &db);
// SQLite's connection under an SQLite connection; null for a server.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The options of every connection to the server, as libpq's connection
// string takes them ("key=value" separated by blanks): the connection's
// probes and the time limit on unanswered data that make a silent network
// a lost connection after kServerSilenceSeconds.
QString serverConnectionParameters();

// Opens an existing SQLite file under the given connection name. A missing
// file is an error (the program never creates a database by opening it).
// Turns foreign keys on and sets a busy timeout. On failure the connection is
// removed again and `error` holds the engine's message.
bool openDatabaseFile(const QString &connectionName, const QString &path, QString *error);

// Opens the school's main database under the given connection name: on the
// server the settings file in the program folder names, or else the main
// SQLite file there. A server that cannot be reached, a refused login or a
// database without the tables fail with a message naming the server; the
// schema is never created or changed. `onServer` tells which it was.
bool openMainDatabase(const QString &connectionName, QString *error, bool *onServer = nullptr);

// Opens the main database on a server (see ServerSettings). With
// `requireTables` false, a database without the shipped tables opens too
// (for the database maker, which fills an empty one).
struct ServerSettings;
bool openServerDatabase(const QString &connectionName, const ServerSettings &settings,
    QString *error, bool requireTables = true);

// The login a server connection works as (current_user).
QString currentLogin(QSqlDatabase db);

// Opens the scratch connection: its own database lives in memory, so the
// working tables made on it belong to this running copy alone, and the
// shipped file `sharedPath` (which must exist) is attached for the rows kept
// per user across runs. Unqualified names find the working tables first,
// then the attached file's tables.
bool openScratchDatabase(const QString &connectionName, const QString &sharedPath, QString *error);

// How long statements of this connection wait for another workstation's
// write before they fail busy.
bool setBusyTimeout(QSqlDatabase db, int milliseconds);

// Closes and removes a named connection; safe when it does not exist.
void closeDatabase(const QString &connectionName);

// Applies foreign keys and a busy timeout to an open connection, and notes
// which file it opened (see mainDatabaseReplaced).
bool configureConnection(QSqlDatabase db, QString *error);

// Whether the main database this run opened is gone: the main database
// file in the program folder is no longer the file the main connection
// opened (another workstation replaced it), or the server ended the main
// connection. The first time it is found, the handler is told; it tells the
// user (mainDatabaseGoneMessage) and ends the run.
bool mainDatabaseReplaced();
void setDatabaseReplacedHandler(std::function<void()> handler);

// The same for a lost server connection alone (true also once either was
// found), cheap enough to ask before and after any statement on the main
// connection: a connection the server ended is found without a round trip,
// from what waits on its socket.
bool mainConnectionLost();

// The same, asking the server once first (one round trip on the main
// connection): a server that stopped, or a network that went silent, is
// found before anything else is said, and told as mainConnectionLost tells
// it. False on SQLite and while the main connection is closed.
bool mainConnectionLostOnAsking();

// Why the main database is gone, as the user is told: kDatabaseReplacedMessage
// or kConnectionLostMessage.
QString mainDatabaseGoneMessage();

// Whether the handler was there to tell the user when it was found: other
// messages about the same loss then add nothing.
bool mainDatabaseGoneTold();

// A failure because another connection held the database for longer than
// the busy timeout (isBusy on a result: one of the busy messages).
bool isBusy(const QSqlError &error);
bool isBusy(const DbResult &result);

// A statement the server stopped before it was done: it ran past the time
// limit set for the login or the database, or was cancelled there
// (engineMessage tells it as kStatementStoppedMessage).
bool isStatementStopped(const QSqlError &error);

// A constraint failure: a refused statement (a row still in use, a duplicate
// key, a parent that no longer exists).
bool isEngineRefusal(const QSqlError &error);

// A refusal because another row already holds the key (a primary key or a
// unique column or index), as opposed to a broken or still-used link.
bool isDuplicateKey(const QSqlError &error);

// The engine's message for an error, as the user sees it; on the server a
// wait for another workstation's lock that ran out gives the busy message
// (busyMessage of the main connection) instead of the server's words.
QString engineMessage(const QSqlError &error);

DbResult failed(const QSqlQuery &query);
// The same for an error met on `db` outside a QSqlQuery (common::NativeRows).
DbResult failed(const QSqlDatabase &db, const QSqlError &error);

// The error of a failed query as the engine gave it. On the server, a query
// whose PREPARE was refused (another workstation's lock held it too long,
// say) fails again in the driver as a nameless EXECUTE, a syntax error that
// says nothing; the refusal is read again by preparing it anew.
QSqlError statementError(const QSqlQuery &query);

// A statement that failed inside a transaction on the server, kept until
// the transaction ends: the server refuses to release it while the failed
// transaction is open, and it would stay behind on the connection.
void releaseAfterTransaction(QSqlQuery &&query);

// Whether `db` is a server connection whose transaction failed: until it
// ends, the server refuses every statement.
bool serverTransactionFailed(const QSqlDatabase &db);

// Runs one statement with no bound values (schema text, pragmas).
bool execStatement(QSqlDatabase db, const QString &sql, QString *error = nullptr);

// Applies a schema text: statements end with ';' at the end of a line.
bool applySchema(QSqlDatabase db, const QString &schemaText, QString *error);

// The schema text of one shipped database file, by its file name.
QString shippedSchema(const QString &databaseFile);

// The main database's schema and shipped rows in the server's form.
QString shippedServerSchema();

// The names it creates with `CREATE <kind>` ("TABLE", "VIEW"), in lower
// case as the server keeps unquoted names; the tables and views read once.
QStringList shippedServerNames(const QString &kind);

// A shipped table's or view's name as the schema writes it ("UserMaster"),
// by the name the server keeps (in lower case); any other name as it is.
QString writtenName(const QString &name);

// Creates the schema and shipped rows of the main database on the server
// database `settings` names, which must have no table yet: one that has any
// is refused untouched, and so is one that does not hold its text in UTF-8
// or sort it by the C collation (the message gives the command that makes
// one that does). Uses a connection of its own.
bool createServerDatabase(const ServerSettings &settings, QString *error);

// Creates the database file `path` from its shipped schema when it does not
// exist. An existing file is never touched. Returns false with a message on
// failure; a half-made file is removed.
bool createShippedDatabase(const QString &path, QString *error);

// Brings a main database file made by an earlier build to this build's
// shape: the running copies' tables (ScreenStatus, ExamBoardMaster) gain
// their workstation columns, as shipped, and their unique key. Rows are
// kept and take the columns' defaults. A current file is neither locked nor
// written. The change is one write transaction, so two workstations
// starting at once do not clash: the second finds nothing left to do. A
// table the file lacks is left for the caller's own checks.
bool upgradeMainDatabase(QSqlDatabase db, QString *error);

// The same on a file that is not open yet: opened, upgraded, closed.
bool upgradeMainDatabaseFile(const QString &path, QString *error);

// Whether a column is one that upgradeMainDatabase adds when it is missing
// (names compared without regard to letter case).
bool isUpgradableColumn(const QString &table, const QString &column);

// A write transaction: it begins as one (BEGIN IMMEDIATE), so that a second
// workstation waits its turn on the busy timeout instead of failing midway
// with a deadlock. Commits on commit(); rolls back when it goes out of scope
// first. A begin that still finds the database busy after the timeout gives
// kDatabaseBusyMessage as its beginError.
//
// A Read transaction writes nothing and takes no write lock: every read in
// it sees the database as it stood at one moment (on SQLite from its first
// read on, on the server from its first statement), whatever another
// workstation commits meanwhile.
class Transaction
{
public:
    enum class Kind { Write, Read };
    explicit Transaction(QSqlDatabase db, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    QString beginError() const { return m_beginError; }
    DbResult commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QString m_beginError;
};

} // namespace common
