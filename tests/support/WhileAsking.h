#pragma once

#include "platform/MessageService.h"

#include <functional>
#include <utility>

// Stands between the screen and the scripted user: while the first question
// is open, `meanwhile` runs, as another workstation would act.
class WhileAsking final : public platform::MessageService
{
public:
    WhileAsking(platform::MessageService &user, std::function<void()> meanwhile)
        : m_user(user)
        , m_meanwhile(std::move(meanwhile))
    {
    }
    platform::MsgAnswer show(const platform::MsgRequest &request) override
    {
        if (request.buttons != platform::MsgButtons::OK && m_meanwhile)
            std::exchange(m_meanwhile, nullptr)();
        return m_user.show(request);
    }

private:
    platform::MessageService &m_user;
    std::function<void()> m_meanwhile;
};
