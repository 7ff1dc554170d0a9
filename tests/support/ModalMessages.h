#pragma once

#include "platform/MessageService.h"

#include <QEventLoop>
#include <QTimer>

// Stands between the screen and the scripted user as a modal message box
// does: while the box is open the program's event loop runs (what was
// posted before it is delivered), then the user answers.
class ModalMessages final : public platform::MessageService
{
public:
    explicit ModalMessages(platform::MessageService &user)
        : m_user(user)
    {
    }
    platform::MsgAnswer show(const platform::MsgRequest &request) override
    {
        QEventLoop open;
        QTimer::singleShot(0, &open, &QEventLoop::quit);
        open.exec();
        return m_user.show(request);
    }

private:
    platform::MessageService &m_user;
};
