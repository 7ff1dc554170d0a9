#include "common/Workstations.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSysInfo>

#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace common {

namespace {

constexpr int kDefaultPresenceTimeout = 30;
// How long a beat waits for a busy database before it leaves the beat to
// the next tick: the window must not freeze for the full busy timeout.
constexpr int kBeatBusyTimeoutMs = 1000;

QString &nameOverride()
{
    static QString name;
    return name;
}

int &presenceTimeout()
{
    static int seconds = kDefaultPresenceTimeout;
    return seconds;
}

// A text that is never bound as Null (the columns are NOT NULL).
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QVariantMap thisCopy()
{
    return { { QStringLiteral(":ws"), WorkstationName() },
        { QStringLiteral(":pid"), WorkstationProcessId() } };
}

bool run(QSqlDatabase db, const QString &sql, const QVariantMap &values, DbResult *result,
    int *rows = nullptr)
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec()) {
        *result = failed(query);
        return false;
    }
    if (rows)
        *rows = query.numRowsAffected();
    return true;
}

bool insertOwnRow(QSqlDatabase db, const QString &loginId, DbResult *result)
{
    QVariantMap values = thisCopy();
    values.insert(QStringLiteral(":login"), text(loginId));
    values.insert(QStringLiteral(":beat"), BeatText(QDateTime::currentDateTimeUtc()));
    // BoardValue and Status keep the values every copy has always written.
    return run(db,
        QStringLiteral("INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, "
                       "Workstation, ProcessId, LoginId, LastBeat) "
                       "SELECT COALESCE(MAX(BoardCode), 0) + 1, 1, 'A', :ws, :pid, :login, "
                       ":beat FROM ExamBoardMaster"),
        values, result);
}

DbResult inTransaction(QSqlDatabase db, const std::function<bool(DbResult *)> &work)
{
    DbResult result;
    bool kept = true;
    const DbResult done = inWriteTransaction(db, [&]() {
        kept = work(&result);
        return kept ? DbResult::ok() : DbResult::failure(QString());
    });
    return kept ? done : result; // not kept: rolled back
}

} // namespace

QString WorkstationName()
{
    if (!nameOverride().isEmpty())
        return nameOverride();
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("workstation") : host;
}

void SetWorkstationName(const QString &name)
{
    nameOverride() = name.trimmed();
}

qint64 WorkstationProcessId()
{
    return QCoreApplication::applicationPid();
}

QString CopyName(const QString &workstation, qint64 processId)
{
    QString name = workstation;
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return name + QLatin1Char('-') + QString::number(processId);
}

QString WorkstationFolderName()
{
    return CopyName(WorkstationName(), WorkstationProcessId());
}

bool ProcessRunning(qint64 processId)
{
    if (processId <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
#endif
}

int PresenceTimeoutSeconds()
{
    return presenceTimeout();
}

void SetPresenceTimeoutSeconds(int seconds)
{
    presenceTimeout() = seconds > 0 ? seconds : kDefaultPresenceTimeout;
}

QString BeatText(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString LiveBeatLimit()
{
    return BeatText(QDateTime::currentDateTimeUtc().addSecs(-PresenceTimeoutSeconds()));
}

bool EndedOnThisWorkstation(const QString &workstation, qint64 processId)
{
    return workstation == WorkstationName() && !ProcessRunning(processId);
}

namespace {

// The copies, other than this one, whose rows StartPresence forgets.
bool goneCopies(QSqlDatabase db, QList<RunningCopy> *gone, DbResult *result)
{
    QSqlQuery query(db);
    dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT Workstation, ProcessId, CASE WHEN LastBeat < :live "
                                 "THEN 1 ELSE 0 END FROM ExamBoardMaster "
                                 "WHERE NOT (Workstation = :ws AND ProcessId = :pid)"));
    query.bindValue(QStringLiteral(":live"), LiveBeatLimit());
    query.bindValue(QStringLiteral(":ws"), WorkstationName());
    query.bindValue(QStringLiteral(":pid"), WorkstationProcessId());
    if (!query.exec()) {
        *result = failed(query);
        return false;
    }
    while (query.next()) {
        const RunningCopy copy { query.value(0).toString(), query.value(1).toLongLong() };
        if (query.value(2).toInt() == 1 || EndedOnThisWorkstation(copy.workstation, copy.processId))
            gone->append(copy);
    }
    return true;
}

} // namespace

DbResult StartPresence(QSqlDatabase db, const QString &loginId, QList<RunningCopy> *gone)
{
    QList<RunningCopy> forgotten;
    const DbResult started = inTransaction(db, [&](DbResult *result) {
        forgotten.clear();
        if (!goneCopies(db, &forgotten, result))
            return false;
        for (const RunningCopy &copy : std::as_const(forgotten))
            if (!run(db,
                    QStringLiteral("DELETE FROM ExamBoardMaster WHERE Workstation = :ws "
                                   "AND ProcessId = :pid"),
                    { { QStringLiteral(":ws"), copy.workstation },
                        { QStringLiteral(":pid"), copy.processId } },
                    result))
                return false;
        // A row of this copy's own name and number is a gone copy's that had
        // the same process id.
        return run(db,
                   QStringLiteral("DELETE FROM ExamBoardMaster WHERE Workstation = :ws "
                                  "AND ProcessId = :pid"),
                   thisCopy(), result)
            && run(db,
                QStringLiteral("DELETE FROM ScreenStatus WHERE NOT EXISTS (SELECT 1 FROM "
                               "ExamBoardMaster p WHERE p.Workstation = ScreenStatus.Workstation "
                               "AND p.ProcessId = ScreenStatus.ProcessId)"),
                {}, result)
            && insertOwnRow(db, loginId, result);
    });
    if (started && gone)
        *gone = forgotten;
    return started;
}

DbResult BeatPresence(QSqlDatabase db, const QString &loginId)
{
    setBusyTimeout(db, kBeatBusyTimeoutMs);
    const DbResult beat = inTransaction(db, [&](DbResult *result) {
        QVariantMap values = thisCopy();
        values.insert(QStringLiteral(":login"), text(loginId));
        values.insert(QStringLiteral(":beat"), BeatText(QDateTime::currentDateTimeUtc()));
        int rows = 0;
        if (!run(db,
                QStringLiteral("UPDATE ExamBoardMaster SET Status = 'A', LoginId = :login, "
                               "LastBeat = :beat WHERE Workstation = :ws AND ProcessId = :pid"),
                values, result, &rows))
            return false;
        // Forgotten by a copy that took this one for gone (no beat for a
        // while): present again from now on.
        return rows > 0 || insertOwnRow(db, loginId, result);
    });
    setBusyTimeout(db, kBusyTimeoutMs);
    return beat;
}

DbResult EndPresence(QSqlDatabase db)
{
    return inTransaction(db, [&](DbResult *result) {
        return run(db,
                   QStringLiteral("DELETE FROM ScreenStatus WHERE Workstation = :ws "
                                  "AND ProcessId = :pid"),
                   thisCopy(), result)
            && run(db,
                QStringLiteral("DELETE FROM ExamBoardMaster WHERE Workstation = :ws "
                               "AND ProcessId = :pid"),
                thisCopy(), result);
    });
}

std::optional<QStringList> OtherLiveWorkstations(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT Workstation, ProcessId FROM ExamBoardMaster "
                                 "WHERE LastBeat >= :live AND NOT (Workstation = :ws "
                                 "AND ProcessId = :pid) ORDER BY Workstation"));
    query.bindValue(QStringLiteral(":live"), LiveBeatLimit());
    query.bindValue(QStringLiteral(":ws"), WorkstationName());
    query.bindValue(QStringLiteral(":pid"), WorkstationProcessId());
    if (!query.exec()) {
        if (error)
            *error = engineMessage(query.lastError());
        return std::nullopt;
    }
    QStringList names;
    while (query.next()) {
        const QString name = query.value(0).toString();
        // An earlier copy of this workstation that crashed beat until it
        // ended: it holds nothing, and the user asking is not "another".
        if (EndedOnThisWorkstation(name, query.value(1).toLongLong()))
            continue;
        if (names.isEmpty() || names.constLast() != name)
            names << name;
    }
    return names;
}

DbResult ReleaseGoneHolder(QSqlDatabase db, const QString &screen)
{
    QVariantMap values = thisCopy();
    values.insert(QStringLiteral(":screen"), screen);
    values.insert(QStringLiteral(":live"), LiveBeatLimit());
    DbResult result;
    run(db,
        QStringLiteral("DELETE FROM ScreenStatus WHERE Screen = :screen "
                       "AND NOT (Workstation = :ws AND ProcessId = :pid) "
                       "AND NOT EXISTS (SELECT 1 FROM ExamBoardMaster p "
                       "WHERE p.Workstation = ScreenStatus.Workstation "
                       "AND p.ProcessId = ScreenStatus.ProcessId AND p.LastBeat >= :live)"),
        values, &result);
    return result;
}

} // namespace common
