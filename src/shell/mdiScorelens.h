#pragma once

#include "screenkit/ChildForms.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>
#include <QSet>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;

namespace shell {

// The MDI area of the main window, with the home or working picture drawn
// behind the child screens, scaled to cover the area.
class PictureMdiArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit PictureMdiArea(QWidget *parent = nullptr);
    void setPicture(const QString &file);
    QString pictureFile() const { return m_file; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_file;
    QPixmap m_picture;
};

// The one main window of the program: the child screens' MDI area, the
// menus (each item enabled by the user's open right), the status bar and this
// copy's presence row kept up to date by a one-second timer. It closes only through
// the Close menu item.
class mdiScorelens : public QMainWindow, public screenkit::MainWindowHost
{
    Q_OBJECT

public:
    ~mdiScorelens() override;

    // The main window, created and loaded (MDIForm_Load) on first use. Null
    // when the load failed: the user has been told and the program ends.
    static mdiScorelens *load();
    // The loaded main window or null; never creates one.
    static mdiScorelens *loaded();

    bool MDIForm_Load();
    void MDIForm_Activate();
    void mnuClose_Click();
    void mnuLock_Click();
    void mnufrmCompactDatabase_Click();
    void tmrTimer_Timer();
    // The main database file was replaced under this copy: says so and ends.
    void databaseReplaced();

    // Shows the window (maximised) and activates it.
    void showMainWindow();

    // The login's grant: enables the item named `itemName` (exact name) when
    // it exists. An item whose screen is not built stays disabled.
    void grantMenuItem(const QString &itemName) override;
    // Takes back every grant of a login: only the items every user has stay
    // enabled (the login is gone, or its rights are given again).
    void revokeMenuItems() override;
    QAction *menuItem(const QString &itemName) const;
    QStringList menuItemNames() const;
    // The screen a menu item opens (empty for groups and window actions).
    static QString formOfMenuItem(const QString &itemName);

    QString statusPanelText(int panel) const;
    QString backgroundPicture() const;
    QTimer *heartbeat() const { return tmrTimer; }

    // For tests: a screen size other than the primary screen's.
    void setScreenSizeOverride(const QSize &pixels) { m_screenOverride = pixels; }

    // MainWindowHost
    QMdiArea *mdiArea() override;
    void setBackgroundPicture(const QString &file) override;
    void setGroupMenusVisible(bool visible) override;
    bool groupMenusVisible() const override;
    void enableUtilityMenus() override;
    QSize screenSize() const override;
    void setStatusPanelText(int panel, const QString &text) override;
    void refreshStatusBar() override;
    void setMainCaption(const QString &caption) override;
    void setHeartbeatEnabled(bool enabled) override;
    void returnToSignIn() override;
    void endProgram(int exitCode) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    mdiScorelens();
    void buildMenus();
    QMenu *addGroup(QMenu *parent, const char *name, const char *caption);
    QAction *addItem(QMenu *menu, const char *name, const char *caption, bool startsEnabled);
    void addSeparator(QMenu *menu, const char *name);
    void menuItem_Click(const QString &itemName);
    bool isAvailable(const QString &itemName) const;
    void applyEnabled();
    void layoutStatusPanels();

    shell::PictureMdiArea *m_area = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_panels[3] = { nullptr, nullptr, nullptr };
    QTimer *tmrTimer = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_groups;
    QSet<QString> m_granted;
    QSet<QString> m_everyUsersItems;
    QSize m_screenOverride;
    bool m_shownOnce = false;
    bool m_closing = false;
    bool m_heartbeatMessageOpen = false;
    QPointer<QWidget> m_lastForeignWindow;
};

} // namespace shell
