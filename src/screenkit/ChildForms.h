#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <QAbstractButton>
class QMdiArea;

namespace screenkit {

// What the screens need of the main window. The main window installs itself;
// without one (a test of a single screen) screens open as top-level windows.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;
    virtual QMdiArea *mdiArea() = 0;
    virtual void setBackgroundPicture(const QString &file) = 0;
    virtual void setGroupMenusVisible(bool visible) = 0;
    virtual void enableUtilityMenus() = 0;
    virtual QSize screenSize() const = 0; // in pixels

    // Panels 1 (academic year) and 3 (working date) of the status bar are
    // rewritten by the screens that change them; refreshStatusBar rebuilds
    // all three from the run-time state.
    virtual void setStatusPanelText(int /*panel*/, const QString & /*text*/) { }
    virtual void refreshStatusBar() { }
    // The main window's caption (screens write gstrMainCaption back into it).
    virtual void setMainCaption(const QString & /*caption*/) { }
    // The one-second presence timer; switched off while the main connection
    // is closed (backup, restore, compaction).
    virtual void setHeartbeatEnabled(bool /*enabled*/) { }
    // Whether the four group menus are shown (an exclusive screen remembers
    // it to give them back as it found them).
    virtual bool groupMenusVisible() const { return true; }
    // The login's rights on the menus (a restore gives them again from the
    // restored file): every grant taken back, and the item of that exact
    // name enabled.
    virtual void revokeMenuItems() { }
    virtual void grantMenuItem(const QString & /*itemName*/) { }
    // The login's work ends: the main window hides with its grants taken
    // back, and the sign-in window comes up.
    virtual void returnToSignIn() { }
    // The program ends (the first run left without a school).
    virtual void endProgram(int /*exitCode*/) { }
};

void SetMainWindowHost(MainWindowHost *host);
MainWindowHost *MainWindow();

// ---- The screen registry: one instance per screen, made on first use ----------

using FormFactory = std::function<QWidget *()>;

void RegisterForm(const QString &formName, FormFactory factory);
bool IsFormRegistered(const QString &formName);

// The screen's single instance, created (loaded, not shown) on first use.
QWidget *FormInstance(const QString &formName);
template<class T> T *Form(const QString &formName)
{
    return qobject_cast<T *>(FormInstance(formName));
}

// The loaded instance, or nullptr; never creates one.
QWidget *LoadedForm(const QString &formName);
QStringList LoadedFormNames();

// Shows a screen in front (loading it when needed) and switches the main
// window to the working picture. False when the screen is unknown or could
// not be shown; the reason has been told to the user.
bool ShowChildForm(const QString &formName);
bool ShowChildForm(QWidget *form);

// Runs Form_Activate of the screen in a frame that became the active one in
// the main window; a frame that is activated again after a message box (it
// never stopped being the active screen) is not activated twice.
void ChildFrameActivated(QWidget *frame);

// Unloads a screen: closes it (and its frame) and forgets its instance.
void UnloadForm(QWidget *form);
// Unloads every screen; used when the program ends and between tests.
void UnloadAllForms();

void RefreshBackground();
bool ConfirmExit(const QString &caption);
void CenterForm(QWidget *form, QWidget *parent = nullptr);
void ClearControls(QWidget *form);
void DisableMainMenus();
void EnableMainMenus();
bool CheckOtherFormsOpen(QWidget *form);
bool IsChildFormOpen();
void ShowUtilityMenus();

// Return or the keypad's Enter.
bool IsEnterKey(const QKeyEvent *event);

// Whether a screen of width x height pixels counts as small (800 x 600 does).
bool IsSmallScreen(const QSize &pixels);

// The conventions every child screen follows: it is named after its form,
// Esc presses its cancel button (normally Exit) and F1 opens help on its
// topic from whichever control has the focus, and a close by the window
// frame is refused unless the screen allows it; Exit asks ConfirmExit and
// unloads. The screen sees every key pressed in its controls first
// (Form_KeyPress), so screen-wide key rules live in one place.
class ChildForm : public QWidget
{
    Q_OBJECT

public:
    explicit ChildForm(const QString &formName, QWidget *parent = nullptr);

    QString formName() const { return objectName(); }

    // The Exit button's work: ConfirmExit with the caption, then unload.
    // Returns whether the screen was unloaded.
    bool ExitForm();
    // Unloads without asking (a screen that closes itself).
    void Unload();

    bool isUnloading() const { return m_unloading; }

    // Runs on each activation of the screen (its frame becoming the active one).
    virtual void Form_Activate() { }

protected:
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }
    void setHelpTopic(long topic) { m_helpTopic = topic; }
    // Search and working-date screens let the frame close them like Exit.
    void setFrameCloseAllowed(bool allowed) { m_frameCloseAllowed = allowed; }
    // Runs when the frame asks to close and the screen allows it.
    virtual void Form_Unload() { }
    // A close by the frame on a screen that refuses it.
    virtual void frameCloseRefused() { }

    // A key pressed in `control` (one of the screen's controls, or the screen
    // itself), before the control sees it. True when the screen handled it:
    // the control then never sees the key.
    virtual bool Form_KeyPress(QObject *control, QKeyEvent *event);
    // The common Enter rule of entry screens: on a push button Enter presses
    // it; anywhere else it moves to the next field (a check box or option
    // button is passed, never toggled). Returns true when the key was Enter.
    bool EnterMovesToNextField(QObject *control, QKeyEvent *event);
    // Controls made after the screen was first shown see the key rules too.
    void installKeyPreview(QWidget *control);

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool defaultKey(QKeyEvent *event);
    bool m_keyPreviewInstalled = false;
    QPointer<QAbstractButton> m_cancelButton;
    long m_helpTopic = 0;
    bool m_frameCloseAllowed = false;
    bool m_unloading = false;
};

} // namespace screenkit
