#pragma once

#include "platform/MessageService.h"
#include "restore/frmUtilBackupRestore.h"
#include "screenkit/ChildForms.h"
#include "shell/FormCatalogue.h"
#include "support/ScreenDriver.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QList>
#include <QMdiArea>
#include <QSize>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

// A main window for the backup and restore screen, which records whether the
// workstation's heartbeat is on.
class RecordingHost final : public screenkit::MainWindowHost
{
public:
    QMdiArea area;
    QList<bool> heartbeat;
    QMdiArea *mdiArea() override { return &area; }
    void setBackgroundPicture(const QString &) override { }
    void setGroupMenusVisible(bool) override { }
    void enableUtilityMenus() override { }
    QSize screenSize() const override { return { 1280, 1024 }; }
    void setHeartbeatEnabled(bool enabled) override { heartbeat.append(enabled); }
};

// The scripted user, while another workstation does something (starts, saves)
// when a message beginning with `when` is shown.
class ActingMessages final : public platform::MessageService
{
public:
    explicit ActingMessages(ScriptedMessages *answers)
        : m_answers(answers)
    {
    }
    void actOn(const QString &when, std::function<void()> action)
    {
        m_when = when;
        m_action = std::move(action);
    }
    platform::MsgAnswer show(const platform::MsgRequest &request) override
    {
        if (m_action && request.text.startsWith(m_when))
            std::exchange(m_action, nullptr)();
        return m_answers->show(request);
    }

private:
    ScriptedMessages *m_answers;
    QString m_when;
    std::function<void()> m_action;
};

// What each test of the backup and restore screen stands on: a program
// folder with a school and its one current year (every backup the program
// takes holds one), the scripted user who may act meanwhile, and the screen
// opened in a main window of its own.
class RestoreScreenFixture
{
protected:
    // From init().
    void startFolder()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
        QCOMPARE(m_folder->addSchoolAndYear(), QString());
        m_acting = std::make_unique<ActingMessages>(&m_folder->messages);
        platform::setMessageService(m_acting.get());
    }

    // From cleanup(): the screens, the main window and the folder go; no
    // question may have come unscripted, and every answer must be used.
    void finishFolder()
    {
        if (!m_folder)
            return;
        const int unscripted = m_folder->messages.unscriptedQuestions();
        const int unused = m_folder->messages.unusedAnswers();
        screenkit::UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screenkit::SetMainWindowHost(nullptr);
        m_host.reset();
        m_folder.reset();
        m_acting.reset();
        QCOMPARE(unscripted, 0);
        QCOMPARE(unused, 0);
    }

    restore::frmUtilBackupRestore *openBackup()
    {
        m_host = std::make_unique<RecordingHost>();
        m_host->area.resize(1000, 800);
        m_host->area.show();
        screenkit::SetMainWindowHost(m_host.get());
        if (!screenkit::IsFormRegistered("frmUtilBackupRestore"))
            shell::RegisterAllForms();
        auto *screen = qobject_cast<restore::frmUtilBackupRestore *>(
            openActiveScreen("frmUtilBackupRestore"));
        m_ui.setScreen(screen);
        return screen;
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingHost> m_host;
    std::unique_ptr<ActingMessages> m_acting;
    ScreenDriver m_ui;
};
