#pragma once

#include "support/TestProgramFolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// The statements run on a second connection to the folder's main database,
// as another workstation writes them while a screen here shows what it read;
// empty on success, else the engine's message.
inline QString otherWorkstationWrites(
    const TestProgramFolder &folder, const QStringList &statements)
{
    const QString name = QStringLiteral("otherWorkstation");
    QString error = folder.openOtherConnection(name);
    {
        QSqlDatabase other = QSqlDatabase::database(name, false);
        for (const QString &sql : statements) {
            if (!error.isEmpty())
                break;
            QSqlQuery query(other);
            if (!query.exec(sql))
                error = query.lastError().text();
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}
