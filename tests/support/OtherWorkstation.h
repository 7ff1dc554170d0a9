#pragma once

#include "common/Database.h"
#include "common/modScorelens.h"
#include "support/TestProgramFolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// Another workstation on the folder's main database: a connection of its
// own, on which it runs its statements while a screen here is open. The
// connection goes with it.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const TestProgramFolder &folder)
        : m_error(folder.openOtherConnection(QString::fromLatin1(kName)))
    {
    }
    ~OtherWorkstation()
    {
        QSqlDatabase::database(QString::fromLatin1(kName), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(kName));
    }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // Empty once the connection is open, else the engine's message.
    QString error() const { return m_error; }

    // Takes `table` in a transaction of its own and keeps it (on SQLite the
    // whole file), while this workstation's statements wait for it only a
    // moment: each statement here that reads the table fails as one kept
    // waiting does. Empty on success, else what failed; run({ "ROLLBACK" })
    // lets it go.
    QString holdPastTheWait(const QString &table) const
    {
        if (TestProgramFolder::onServer()) {
            QSqlQuery wait(common::gobjConnection());
            if (!wait.exec(QStringLiteral("SET lock_timeout = 0"))
                || !wait.exec(QStringLiteral("SET statement_timeout = 300")))
                return wait.lastError().text();
            return run({ QStringLiteral("BEGIN"),
                QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table) });
        }
        if (!common::setBusyTimeout(common::gobjConnection(), 300))
            return QStringLiteral("the busy timeout was not set");
        return run({ QStringLiteral("BEGIN EXCLUSIVE") });
    }

    // What this workstation says of a statement the hold kept waiting.
    static QString keptWaitingText()
    {
        return QString::fromLatin1(TestProgramFolder::onServer() ? common::kStatementStoppedMessage
                                                                 : common::kDatabaseBusyMessage);
    }

    // Runs the statements in turn; empty on success, else the failing
    // statement with the engine's message.
    QString run(const QStringList &statements) const
    {
        QSqlQuery query(QSqlDatabase::database(QString::fromLatin1(kName), false));
        for (const QString &sql : statements)
            if (!query.exec(sql))
                return sql + QStringLiteral(": ") + query.lastError().text();
        return QString();
    }

private:
    static constexpr char kName[] = "otherWorkstation";
    QString m_error;
};

// The statements run on another workstation's connection that is opened for
// them and closed after; empty on success, else the engine's message.
inline QString otherWorkstationWrites(
    const TestProgramFolder &folder, const QStringList &statements)
{
    const OtherWorkstation other(folder);
    return other.error().isEmpty() ? other.run(statements) : other.error();
}
