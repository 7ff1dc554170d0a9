#include "common/Workstations.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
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
// How much of a stretch without a beat of its own (this copy held the lock
// itself, or its window was kept from beating) a copy counts as watching
// the others: a few beats' worth, never the whole stretch.
constexpr qint64 kUnbeatenAllowanceMs = 5000;

// The workstation column's width, which a name with its tag must fit.
constexpr int kWorkstationColumnLength = 64;
constexpr int kMachineTagLength = 10;
const char kMachineTagSeparator = '#';
// Where this machine keeps the id of its own it made at its first run: the
// user's settings of the program, on this machine.
const char kSettingsOrganization[] = "Velmora";
const char kSettingsApplication[] = "Scorelens";
const char kMachineIdKey[] = "Workstation/MachineId";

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

// The id this machine made for itself at its first run, kept in the
// program's settings; made now when there is none. Copies starting at once
// make one between them. Empty when it can be neither read nor kept.
QByteArray keptMachineId()
{
    const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope,
        QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication))
                             .fileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // (Not the settings' own lock, which writing them takes.)
    QLockFile lock(file + QStringLiteral(".machine-lock"));
    if (!lock.tryLock(5000))
        return QByteArray();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
        QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    QString id = settings.value(QString::fromLatin1(kMachineIdKey)).toString();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::Id128);
        settings.setValue(QString::fromLatin1(kMachineIdKey), id);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return QByteArray();
    }
    return id.toUtf8();
}

// A tag of this machine: the system's id of the machine together with the
// id the program keeps in its settings, so that machines copied from one
// image differ by whichever of the two was made after the copy (a machine
// without either gets one for this run alone).
QString machineTag()
{
    QByteArray ids = QSysInfo::machineUniqueId() + '\n' + keptMachineId();
    if (ids.size() == 1)
        ids = QUuid::createUuid().toRfc4122();
    return QString::fromLatin1(
        QCryptographicHash::hash(ids, QCryptographicHash::Sha256).toHex().left(kMachineTagLength));
}

QString thisMachinesName()
{
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        host = QStringLiteral("workstation");
    host.remove(QLatin1Char(kMachineTagSeparator));
    return host.left(kWorkstationColumnLength - 1 - kMachineTagLength)
        + QLatin1Char(kMachineTagSeparator) + machineTag();
}

} // namespace

QString WorkstationName()
{
    if (!nameOverride().isEmpty())
        return nameOverride();
    static const QString name = thisMachinesName();
    return name;
}

QString WorkstationDisplayName(const QString &workstation)
{
    const int separator = workstation.lastIndexOf(QLatin1Char(kMachineTagSeparator));
    return separator > 0 ? workstation.left(separator) : workstation;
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

// A beat as this copy last read it, and how long this copy had watched the
// others (below) when it first read that value.
struct SeenBeat
{
    QString beat;
    qint64 since = 0;
};

using CopyKey = std::pair<QString, qint64>;

// How long this copy has watched the others: its own steady clock, less
// the time its own beats could not be written. From a beat of its own that
// was refused back to the last one written, nothing counts (the lock may
// have been taken just after it); of a stretch without any beat of its own,
// only a few beats' worth.
struct Watching
{
    QElapsedTimer clock;
    qint64 counted = 0; // up to the last beat of its own
    qint64 lastBeat = 0; // on the clock
    bool refused = false; // that beat

    qint64 stretch(qint64 now) const
    {
        return refused ? 0 : std::min(now - lastBeat, kUnbeatenAllowanceMs);
    }
    qint64 watched() const { return counted + stretch(clock.elapsed()); }
    void beat(bool written)
    {
        const qint64 now = clock.elapsed();
        if (written)
            counted += stretch(now);
        lastBeat = now;
        refused = !written;
    }
};

// Per database (a run may open another one: a restore, a test), what this
// copy has watched of the copies in it.
struct Database
{
    Watching watching;
    QMap<CopyKey, SeenBeat> seen;
};

QString databaseKey(const QSqlDatabase &db)
{
    return db.driverName() + QLatin1Char('\n') + db.hostName() + QLatin1Char('\n')
        + QString::number(db.port()) + QLatin1Char('\n') + db.databaseName();
}

Database &watched(const QSqlDatabase &db)
{
    static QHash<QString, Database> databases;
    Database &database = databases[databaseKey(db)];
    if (!database.watching.clock.isValid())
        database.watching.clock.start();
    return database;
}

// Whether the copy of a row whose beat reads `beat` now is live: a beat not
// seen before, or seen changing, restarts its time.
bool judgeLive(
    QMap<CopyKey, SeenBeat> &seen, qint64 now, const RunningCopy &copy, const QString &beat)
{
    // A row never beaten (an earlier build's) has no copy behind it.
    if (beat.isEmpty() || EndedOnThisWorkstation(copy.workstation, copy.processId))
        return false;
    const CopyKey key { copy.workstation, copy.processId };
    const auto last = seen.constFind(key);
    if (last == seen.constEnd() || last->beat != beat) {
        seen.insert(key, { beat, now });
        return true;
    }
    return now - last->since < qint64(PresenceTimeoutSeconds()) * 1000;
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
    Database &database = watched(db);
    const qint64 now = database.watching.watched();
    QMap<CopyKey, SeenBeat> &before = database.seen;
    // Only the copies still in the table are remembered.
    QMap<CopyKey, SeenBeat> seen;
    // A copy left unread would be taken for absent.
    const DbResult read = readRows(query, [&] {
        PresenceRow row;
        row.copy = { query.value(0).toString(), query.value(1).toLongLong() };
        row.beat = query.value(2).toString();
        const CopyKey key { row.copy.workstation, row.copy.processId };
        if (const auto last = before.constFind(key); last != before.constEnd())
            seen.insert(key, *last);
        row.live = judgeLive(seen, now, row.copy, row.beat);
        rows->append(row);
    });
    if (!read)
        return read;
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
        // The write lock is this copy's: its beat can be written now.
        watched(db).watching.beat(true);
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
        // The write lock is this copy's: whatever kept its beats back is
        // over, and the others can beat again too.
        watched(db).watching.beat(true);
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
    // Refused (the database busy, most often): the others' beats may be
    // kept back as this one was, so their silence counts for nothing until
    // a beat of this copy is written again.
    if (!beat)
        watched(db).watching.beat(false);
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
    // An earlier copy of this machine that crashed beat until it ended: it
    // holds nothing, and the user asking is not "another".
    for (const PresenceRow &row : *rows)
        if (row.live)
            names << WorkstationDisplayName(row.copy.workstation);
    names.sort();
    names.removeDuplicates();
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
        const DbResult read = readRows(holders, [&] {
            const RunningCopy holder { holders.value(0).toString(), holders.value(1).toLongLong() };
            // Without a presence row, or with one not live: gone.
            if (!live.value({ holder.workstation, holder.processId }, false))
                gone << holder;
        });
        if (!read)
            return read;
    }
    for (const RunningCopy &holder : std::as_const(gone)) {
        result = LetGoOfScreen(db, screen, holder);
        if (!result)
            return result;
    }
    return result;
}

DbResult HoldScreen(QSqlDatabase db, const QString &screen)
{
    QVariantMap values = thisCopy();
    values.insert(QStringLiteral(":screen"), screen);
    DbResult result;
    run(db,
        QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, ProcessId) "
                       "VALUES (:screen, :ws, :pid)"),
        values, &result);
    return result;
}

DbResult LetGoOfScreen(QSqlDatabase db, const QString &screen, const RunningCopy &copy)
{
    DbResult result;
    run(db,
        QStringLiteral("DELETE FROM ScreenStatus WHERE Screen = :screen "
                       "AND Workstation = :ws AND ProcessId = :pid"),
        { { QStringLiteral(":screen"), screen }, { QStringLiteral(":ws"), copy.workstation },
            { QStringLiteral(":pid"), copy.processId } },
        &result);
    return result;
}

QString StillOpenMessage(const QStringList &workstations)
{
    return QString::fromLatin1(kStillOpenMessage).arg(workstations.join(QStringLiteral(", ")));
}

bool IsStillOpenMessage(const QString &text)
{
    return text.startsWith(
        QString::fromLatin1(kStillOpenMessage).section(QStringLiteral("%1"), 0, 0));
}

} // namespace common
