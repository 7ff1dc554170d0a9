#include "common/Workstations.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QSysInfo>

#include <functional>
#include <utility>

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

bool EndedOnThisWorkstation(const QString &workstation, qint64 processId)
{
    return workstation == WorkstationName() && !ProcessRunning(processId);
}

namespace {

// A beat as this copy last read it, and how long ago it first read that
// value, on this machine's steady clock.
struct SeenBeat
{
    QString beat;
    QElapsedTimer since;
};

using CopyKey = std::pair<QString, qint64>;

// Per database (a run may open another one: a restore, a test), the beats
// seen of the copies in it.
QHash<QString, QMap<CopyKey, SeenBeat>> &seenBeats()
{
    static QHash<QString, QMap<CopyKey, SeenBeat>> seen;
    return seen;
}

QString databaseKey(const QSqlDatabase &db)
{
    return db.driverName() + QLatin1Char('\n') + db.hostName() + QLatin1Char('\n')
        + QString::number(db.port()) + QLatin1Char('\n') + db.databaseName();
}

// Whether the copy of a row whose beat reads `beat` now is live: a beat not
// seen before, or seen changing, restarts its time.
bool judgeLive(QMap<CopyKey, SeenBeat> &seen, const RunningCopy &copy, const QString &beat)
{
    // A row never beaten (an earlier build's) has no copy behind it.
    if (beat.isEmpty() || EndedOnThisWorkstation(copy.workstation, copy.processId))
        return false;
    SeenBeat &last = seen[{ copy.workstation, copy.processId }];
    if (!last.since.isValid() || last.beat != beat) {
        last.beat = beat;
        last.since.start();
        return true;
    }
    return !last.since.hasExpired(qint64(PresenceTimeoutSeconds()) * 1000);
}

DbResult readOtherPresence(QSqlDatabase db, QList<PresenceRow> *rows)
{
    QSqlQuery query(db);
    dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT Workstation, ProcessId, LastBeat FROM ExamBoardMaster "
                                 "WHERE NOT (Workstation = :ws AND ProcessId = :pid) "
                                 "ORDER BY Workstation, ProcessId"));
    query.bindValue(QStringLiteral(":ws"), WorkstationName());
    query.bindValue(QStringLiteral(":pid"), WorkstationProcessId());
    if (!query.exec())
        return failed(query);
    QMap<CopyKey, SeenBeat> &before = seenBeats()[databaseKey(db)];
    // Only the copies still in the table are remembered.
    QMap<CopyKey, SeenBeat> seen;
    while (query.next()) {
        PresenceRow row;
        row.copy = { query.value(0).toString(), query.value(1).toLongLong() };
        row.beat = query.value(2).toString();
        const CopyKey key { row.copy.workstation, row.copy.processId };
        if (const auto last = before.constFind(key); last != before.constEnd())
            seen.insert(key, *last);
        row.live = judgeLive(seen, row.copy, row.beat);
        rows->append(row);
    }
    before = seen;
    return DbResult::ok();
}

// The copies, other than this one, whose rows StartPresence forgets.
bool goneCopies(QSqlDatabase db, QList<RunningCopy> *gone, DbResult *result)
{
    QList<PresenceRow> rows;
    *result = readOtherPresence(db, &rows);
    if (!*result)
        return false;
    for (const PresenceRow &row : std::as_const(rows))
        if (!row.live)
            gone->append(row.copy);
    return true;
}

} // namespace

std::optional<QList<PresenceRow>> OtherPresence(QSqlDatabase db, QString *error)
{
    QList<PresenceRow> rows;
    const DbResult read = readOtherPresence(db, &rows);
    if (!read) {
        if (error)
            *error = read.error();
        return std::nullopt;
    }
    return rows;
}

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

DbResult BeatPresence(QSqlDatabase db, const QString &loginId, QList<RunningCopy> *gone)
{
    QList<RunningCopy> forgotten;
    setBusyTimeout(db, kBeatBusyTimeoutMs);
    const DbResult beat = inTransaction(db, [&](DbResult *result) {
        forgotten.clear();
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
        if (rows == 0 && !insertOwnRow(db, loginId, result))
            return false;
        QList<PresenceRow> others;
        *result = readOtherPresence(db, &others);
        if (!*result)
            return false;
        for (const PresenceRow &other : std::as_const(others)) {
            if (other.live)
                continue;
            int deleted = 0;
            if (!run(db,
                    QStringLiteral("DELETE FROM ExamBoardMaster WHERE Workstation = :ws "
                                   "AND ProcessId = :pid AND LastBeat = :beat"),
                    { { QStringLiteral(":ws"), other.copy.workstation },
                        { QStringLiteral(":pid"), other.copy.processId },
                        { QStringLiteral(":beat"), other.beat } },
                    result, &deleted))
                return false;
            if (deleted > 0)
                forgotten.append(other.copy);
        }
        return true;
    });
    setBusyTimeout(db, kBusyTimeoutMs);
    if (beat && gone)
        *gone = forgotten;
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
    const std::optional<QList<PresenceRow>> rows = OtherPresence(db, error);
    if (!rows)
        return std::nullopt;
    QStringList names;
    // An earlier copy of this workstation that crashed beat until it ended:
    // it holds nothing, and the user asking is not "another".
    for (const PresenceRow &row : *rows)
        if (row.live && (names.isEmpty() || names.constLast() != row.copy.workstation))
            names << row.copy.workstation;
    return names;
}

DbResult ReleaseGoneHolder(QSqlDatabase db, const QString &screen)
{
    QList<PresenceRow> rows;
    DbResult result = readOtherPresence(db, &rows);
    if (!result)
        return result;
    QMap<CopyKey, bool> live;
    for (const PresenceRow &row : std::as_const(rows))
        live.insert({ row.copy.workstation, row.copy.processId }, row.live);

    QList<RunningCopy> gone;
    {
        QSqlQuery holders(db);
        dialect::readOnce(holders);
        holders.prepare(QStringLiteral("SELECT Workstation, ProcessId FROM ScreenStatus "
                                       "WHERE Screen = :screen "
                                       "AND NOT (Workstation = :ws AND ProcessId = :pid)"));
        holders.bindValue(QStringLiteral(":screen"), screen);
        holders.bindValue(QStringLiteral(":ws"), WorkstationName());
        holders.bindValue(QStringLiteral(":pid"), WorkstationProcessId());
        if (!holders.exec())
            return failed(holders);
        while (holders.next()) {
            const RunningCopy holder { holders.value(0).toString(), holders.value(1).toLongLong() };
            // Without a presence row, or with one not live: gone.
            if (!live.value({ holder.workstation, holder.processId }, false))
                gone << holder;
        }
    }
    for (const RunningCopy &holder : std::as_const(gone))
        if (!run(db,
                QStringLiteral("DELETE FROM ScreenStatus WHERE Screen = :screen "
                               "AND Workstation = :ws AND ProcessId = :pid"),
                { { QStringLiteral(":screen"), screen },
                    { QStringLiteral(":ws"), holder.workstation },
                    { QStringLiteral(":pid"), holder.processId } },
                &result))
            return result;
    return result;
}

} // namespace common
