#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>

// The screen the earlier build's file has registered.
inline const char kEarlierScreen[] = "frmMasAcademicYearSetup";

// Runs statements on a database file through a connection of its own;
// the engine's message on a failure, nothing on success.
inline QString runStatements(const QString &path, const QStringList &statements)
{
    const QString connection
        = QStringLiteral("runStatements-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            error = db.lastError().text();
        QSqlQuery query(db);
        for (const QString &sql : statements)
            if (error.isEmpty() && !query.exec(sql))
                error = query.lastError().text() + QStringLiteral(" in: ") + sql;
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

// Gives a main database file made from the shipped schema the shape an
// earlier build made: the running copies' tables without their workstation
// columns and unique key, one row in each (kEarlierScreen, board 1). Returns
// the engine's message on a failure, nothing on success.
inline QString makeEarlierBuildFile(const QString &path)
{
    return runStatements(path,
        {
            QStringLiteral("DROP TABLE ScreenStatus"),
            QStringLiteral("CREATE TABLE ScreenStatus (Screen VARCHAR(30) NOT NULL PRIMARY KEY)"),
            QStringLiteral("INSERT INTO ScreenStatus VALUES ('%1')")
                .arg(QLatin1String(kEarlierScreen)),
            QStringLiteral("DROP TABLE ExamBoardMaster"),
            QStringLiteral("CREATE TABLE ExamBoardMaster (BoardCode INTEGER NOT NULL PRIMARY KEY, "
                           "BoardValue INTEGER NOT NULL, Status VARCHAR(1) NOT NULL)"),
            QStringLiteral("INSERT INTO ExamBoardMaster VALUES (1, 1, 'A')"),
        });
}
