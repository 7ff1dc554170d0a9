#pragma once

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
