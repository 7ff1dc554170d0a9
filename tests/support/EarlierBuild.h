#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>

// Names the first build's Student and Teacher Masters saved, which asked
// for no letter in a name, only for one not blank: digits (of Malayalam
// and Devanagari too), points, a dash, a fraction.
inline QStringList earlierBuildNamesWithoutALetter()
{
    return { QStringLiteral("9"), QStringLiteral("."), QStringLiteral("-"), QStringLiteral("123"),
        QStringLiteral("1/2"), QString::fromUtf16(u"\u0D67\u0D68"),
        QString::fromUtf16(u"\u0967\u0968") };
}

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
