#include "support/TestProgramFolder.h"

#include "common/ChildForms.h"
#include "common/Database.h"
#include "common/Passwords.h"
#include "common/ProgramFolder.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/FileDialogs.h"
#include "platform/FileOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The shipped files are made once per test process and copied for each test.
QString templateFolder(QString *error)
{
    static QTemporaryDir dir;
    static bool made = false;
    static QString failure;
    if (!made) {
        made = true;
        const char *files[] = {common::kMainDatabaseFile, common::kTempDatabaseFile,
                               common::kBackupDatabaseFile, common::kHelpDatabaseFile};
        for (const char *file : files) {
            QString e;
            if (!common::createShippedDatabase(dir.filePath(QString::fromLatin1(file)), &e))
                failure += QString::fromLatin1(file) + QStringLiteral(": ") + e + QLatin1Char('\n');
        }
    }
    if (error)
        *error = failure;
    return dir.path();
}

void bindAll(QSqlQuery &query, const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
}

} // namespace

TestProgramFolder::TestProgramFolder(bool openConnections)
{
    UnloadAllForms();
    CloseDatabases();
    ResetRuntimeState();
    platform::setMessageService(&messages);
    platform::setFileOpener([](const QString &) { return true; });

    QString error;
    const QString source = templateFolder(&error);
    if (!error.isEmpty()) {
        m_error = error;
        return;
    }
    for (const QString &file : QDir(source).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(source).filePath(file), m_dir.filePath(file))) {
            m_error = QStringLiteral("cannot copy %1").arg(file);
            return;
        }
        QFile::setPermissions(m_dir.filePath(file), QFile::ReadOwner | QFile::WriteOwner);
    }
    common::SetProgramFolder(m_dir.path());
    gstrTempFolder = m_dir.filePath(QStringLiteral("Temp"));
    QDir().mkpath(gstrTempFolder);
    if (openConnections && !OpenDatabase(&error))
        m_error = error;
}

TestProgramFolder::~TestProgramFolder()
{
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseDatabases();
    ResetRuntimeState();
    SetMainWindowHost(nullptr);
    common::SetProgramFolder(QString());
    platform::setMessageService(nullptr);
    platform::setFileOpener({});
    platform::setFileDialogs(nullptr);
}

QString TestProgramFolder::path(const QString &name) const
{
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

QString TestProgramFolder::exec(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery query(gobjConnection());
    query.prepare(sql);
    bindAll(query, values);
    if (!query.exec())
        return query.lastError().text() + QStringLiteral(" in: ") + sql;
    return QString();
}

QVariant TestProgramFolder::scalar(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery query(gobjConnection());
    query.prepare(sql);
    bindAll(query, values);
    if (!query.exec() || !query.next())
        return QVariant();
    return query.value(0);
}

QString TestProgramFolder::addLogin(int userCode, const QString &userName, const QString &loginId,
                                    const QList<QPair<QString, QString>> &rights, bool blocked,
                                    const QString &password)
{
    QString problem = exec(QStringLiteral("INSERT INTO UserMaster (UserCode, UserName) "
                                          "VALUES (:code, :name)"),
                           {{QStringLiteral("code"), userCode}, {QStringLiteral("name"), userName}});
    if (!problem.isEmpty())
        return problem;
    problem = exec(QStringLiteral("INSERT INTO UserPrivilegeMaster (UserCode, LoginId, Password, "
                                  "Block, Days) VALUES (:code, :login, :password, :block, 0)"),
                   {{QStringLiteral("code"), userCode},
                    {QStringLiteral("login"), loginId},
                    {QStringLiteral("password"),
                     password.isEmpty() ? QStringLiteral("-") : HashLoginPassword(password)},
                    {QStringLiteral("block"), blocked ? QStringLiteral("Y") : QStringLiteral("N")}});
    if (!problem.isEmpty())
        return problem;
    for (const auto &right : rights) {
        for (QChar letter : right.second) {
            problem = exec(QStringLiteral("INSERT INTO UserPrivilegeDetails (FormName, ButtonName, "
                                          "UserCode) VALUES (:form, :letter, :code)"),
                           {{QStringLiteral("form"), right.first},
                            {QStringLiteral("letter"), QString(letter)},
                            {QStringLiteral("code"), userCode}});
            if (!problem.isEmpty())
                return problem;
        }
    }
    setLoggedInUser(userCode, userName);
    return QString();
}

void TestProgramFolder::setLoggedInUser(int userCode, const QString &userName)
{
    gintUserCode = gintPrivilegeUserCode = userCode;
    gstrUserName = userName;
}

QString TestProgramFolder::addOtherWorkstation(const QString &workstation, const QString &screen,
                                               qint64 processId) const
{
    const QVariantMap copy{{QStringLiteral("ws"), workstation}, {QStringLiteral("pid"), processId}};
    QVariantMap presence = copy;
    presence.insert(QStringLiteral("beat"), common::BeatText(QDateTime::currentDateTimeUtc()));
    QString problem = exec(QStringLiteral(
                               "INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, "
                               "Workstation, ProcessId, LoginId, LastBeat) SELECT "
                               "COALESCE(MAX(BoardCode), 0) + 1, 1, 'A', :ws, :pid, 'other', :beat "
                               "FROM ExamBoardMaster"),
                           presence);
    if (problem.isEmpty() && !screen.isEmpty()) {
        QVariantMap held = copy;
        held.insert(QStringLiteral("screen"), screen);
        problem = exec(QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, ProcessId) "
                                      "VALUES (:screen, :ws, :pid)"),
                       held);
    }
    return problem;
}
