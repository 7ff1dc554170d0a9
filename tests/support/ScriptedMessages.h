#pragma once

#include "platform/MessageService.h"

#include <QList>
#include <QQueue>

// Stands in for the user at every message box: answers questions from a
// script, in order, and records everything that was shown. A box with only
// an OK button needs no script.
class ScriptedMessages final : public platform::MessageService
{
public:
    struct Shown
    {
        QString text;
        platform::MsgButtons buttons;
        platform::MsgIcon icon;
        QString title;
    };

    void answerNext(platform::MsgAnswer answer) { m_script.enqueue(answer); }

    platform::MsgAnswer show(const platform::MsgRequest &request) override;

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    int unscriptedQuestions() const { return m_unscripted; }
    int unusedAnswers() const { return int(m_script.size()); }
    void clear();

private:
    QList<Shown> m_shown;
    QQueue<platform::MsgAnswer> m_script;
    int m_unscripted = 0;
};
