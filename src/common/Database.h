#pragma once

#include "common/DbResult.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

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

// Opens an existing SQLite file under the given connection name. A missing
// file is an error (the program never creates a database by opening it).
// Turns foreign keys on and sets a busy timeout. On failure the connection is
// removed again and `error` holds the engine's message.
bool openDatabaseFile(const QString &connectionName, const QString &path, QString *error);

// Closes and removes a named connection; safe when it does not exist.
void closeDatabase(const QString &connectionName);

// Applies foreign keys and a busy timeout to an open connection.
bool configureConnection(QSqlDatabase db, QString *error);

// A constraint failure: a refused statement (a row still in use, a duplicate
// key, a parent that no longer exists).
bool isEngineRefusal(const QSqlError &error);

// A refusal because another row already holds the key (a primary key or a
// unique column or index), as opposed to a broken or still-used link.
bool isDuplicateKey(const QSqlError &error);

// The engine's message for an error, as the user sees it.
QString engineMessage(const QSqlError &error);

DbResult failed(const QSqlQuery &query);

// Runs one statement with no bound values (schema text, pragmas).
bool execStatement(QSqlDatabase db, const QString &sql, QString *error = nullptr);

// Applies a schema text: statements end with ';' at the end of a line.
bool applySchema(QSqlDatabase db, const QString &schemaText, QString *error);

// The schema text of one shipped database file, by its file name.
QString shippedSchema(const QString &databaseFile);

// Creates the database file `path` from its shipped schema when it does not
// exist. An existing file is never touched. Returns false with a message on
// failure; a half-made file is removed.
bool createShippedDatabase(const QString &path, QString *error);

// Commits on commit(); rolls back when it goes out of scope first.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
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
