#pragma once

#include "common/ChildForms.h"
#include "platform/MessageService.h"
#include "support/ScriptedMessages.h"

#include <QList>
#include <QMdiArea>
#include <QSize>

#include <functional>
#include <utility>

// A main window for the backup and restore screen, which records whether the
// workstation's heartbeat is on.
class RecordingHost final : public MainWindowHost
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
    MsgAnswer show(const MsgRequest &request) override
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
