#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace shell {

class frmStartUnlock;

// The lock window: a small rounded window that stands application-modal in
// front of the program until the login ID and password of this run's login
// are given in the unlock dialog (F10), or the program is ended (Esc). While
// it stands, an opaque cover hides the whole main window and the program's
// other windows are hidden: nothing of the open screens can be read.
class frmStartLock : public QWidget
{
    Q_OBJECT

public:
    explicit frmStartLock(QWidget *parent = nullptr);
    ~frmStartLock() override;

    // The lock window standing now, if any.
    static frmStartLock *current();

    void showLocked();
    void Form_KeyDown(int keyCode);
    frmStartUnlock *unlockDialog() const { return m_unlock; }
    // Unloads the lock: the main window is usable again.
    void unlock();
    // The cover over the main window while locked (null without one).
    QWidget *cover() const { return m_cover; }

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void Form_Load();
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void hideProgram();
    void showProgramAgain();

    QPointer<frmStartUnlock> m_unlock;
    QPointer<QWidget> m_cover;
    QList<QPointer<QWidget>> m_hiddenWindows;
    bool m_unlocked = false;
};

// The unlock dialog of the lock window.
class frmStartUnlock : public QDialog
{
    Q_OBJECT

public:
    explicit frmStartUnlock(frmStartLock *lock);

    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtLoginID = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The login of this run, as stored now, is blocked: says so and ends.
    void endBlockedLogin();

    frmStartLock *m_lock;
};

} // namespace shell
