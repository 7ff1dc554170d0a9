#pragma once

#include "support/ScriptedMessages.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>

// A fresh program folder for one test: new database files made from the
// shipped schema, both connections open, the run-time state reset and the
// message boxes scripted. Destroy it after every screen built on it.
class TestProgramFolder
{
public:
    // openConnections = false leaves the files closed (start-up tests).
    explicit TestProgramFolder(bool openConnections = true);
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path(const QString &name = QString()) const;

    // Runs one statement on the main connection with named bound values;
    // fails the calling test through the returned message when it fails.
    QString exec(const QString &sql, const QVariantMap &values = {}) const;
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const;

    // A login with the given rights: letters per form name, e.g.
    // {{"frmMasStateMaster", "DNE"}}. Sets the run-time user to it. With a
    // password, the login stores its hash as the user screens do, so the
    // real login accepts it; without one, no password opens it.
    QString addLogin(int userCode, const QString &userName, const QString &loginId,
                     const QList<QPair<QString, QString>> &rights, bool blocked = false,
                     const QString &password = QString());
    void setLoggedInUser(int userCode, const QString &userName);

    // Another copy of the program, running on `workstation` (a presence row
    // beaten just now), that holds the registration of `screen` unless it is
    // empty. Returns the failure as exec() does.
    QString addOtherWorkstation(const QString &workstation, const QString &screen = QString(),
                                qint64 processId = 4242) const;

    ScriptedMessages messages;

private:
    QTemporaryDir m_dir;
    QString m_error;
};
