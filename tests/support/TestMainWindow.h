#pragma once

#include "screenkit/ChildForms.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

// Stands in for the program's main window in screen tests: a main window
// whose central widget is the MDI area the screens open in. With `framed`,
// a menu bar and a status bar round the area take their room as the
// program's own do; a test adds any other bar itself.
class TestMainWindow final : public screenkit::MainWindowHost
{
public:
    explicit TestMainWindow(
        QSize size = { 1024, 768 }, bool framed = false, QSize screen = { 1024, 768 })
        : m_screen(screen)
    {
        area = new QMdiArea(&window);
        window.setCentralWidget(area);
        if (framed) {
            window.menuBar()->addMenu(QStringLiteral(" &Reports     "));
            window.statusBar()->addWidget(
                new QLabel(QStringLiteral("Academic Year : 2024 - 2025")));
        }
        window.resize(size);
    }
    QMainWindow window;
    QMdiArea *area = nullptr;
    QMdiArea *mdiArea() override { return area; }
    void setBackgroundPicture(const QString &) override { }
    void setGroupMenusVisible(bool) override { }
    void enableUtilityMenus() override { }
    QSize screenSize() const override { return m_screen; }

private:
    QSize m_screen;
};

// Makes `host` the main window the screens open in, shown and active as the
// program's is: false when it does not become active. The test closes its
// screens (UnloadAllForms) and takes the host back (SetMainWindowHost) before
// the host goes.
inline bool hostScreens(TestMainWindow &host)
{
    screenkit::SetMainWindowHost(&host);
    host.window.show();
    if (!QTest::qWaitForWindowExposed(&host.window))
        return false;
    // Without a window manager (Xvfb) nothing activates a new window.
    host.window.activateWindow();
    return QTest::qWaitForWindowActive(&host.window);
}
