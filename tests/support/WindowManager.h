#pragma once

#include "platform/MessageService.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Stands between the screens and the scripted user as a window manager does
// around a message box answered with Enter: while the box is open the
// program's window is not the active one (the control with the focus loses
// it to the box), and the window is given back with the focus in the control
// it last had only after the program has handled what was already waiting
// (the window system's event comes after the program's own zero-timers), as
// an X server does. A screen that puts the focus back after its message
// meanwhile only names the control the window will give the focus to.
class BoxTakesTheWindow final : public platform::MessageService
{
public:
    explicit BoxTakesTheWindow(platform::MessageService &user)
        : m_user(user)
    {
        platform::setMessageService(this);
    }
    ~BoxTakesTheWindow() override { platform::setMessageService(&m_user); }

    platform::MsgAnswer show(const platform::MsgRequest &request) override
    {
        const QPointer<QWidget> window = QApplication::activeWindow();
        if (window)
            QApplication::setActiveWindow(nullptr);
        const platform::MsgAnswer answer = m_user.show(request);
        if (window) {
            ++m_pending;
            QTimer::singleShot(20, qApp, [this, window] {
                --m_pending;
                if (window && !QApplication::activeWindow())
                    QApplication::setActiveWindow(window);
            });
        }
        return answer;
    }

    // Waits until the window manager has given the window back after every
    // box shown.
    bool settled()
    {
        const bool back = QTest::qWaitFor([this] { return m_pending == 0; }, 2000);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return back;
    }

private:
    platform::MessageService &m_user;
    int m_pending = 0;
};
