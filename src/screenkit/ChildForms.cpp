#include "screenkit/ChildForms.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/Widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

namespace screenkit {

namespace {

MainWindowHost *g_host = nullptr;

QHash<QString, FormFactory> &factories()
{
    static QHash<QString, FormFactory> map;
    return map;
}

// Loaded instances in load order.
QList<QPointer<QWidget>> &loaded()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void prune()
{
    loaded().removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
}

QMdiSubWindow *frameOf(QWidget *form)
{
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

void forget(QWidget *form)
{
    loaded().removeIf([form](const QPointer<QWidget> &p) { return p.isNull() || p == form; });
}

QPointer<QWidget> &lastActivatedFrame()
{
    static QPointer<QWidget> frame;
    return frame;
}

// A screen can also go away without Exit (deleted by its owner, closed as a
// top-level window): the background still follows the open screens.
void track(QWidget *form)
{
    loaded().append(form);
    QObject::connect(form, &QObject::destroyed, qApp,
        [] { QTimer::singleShot(0, qApp, [] { RefreshBackground(); }); });
}

// False, with the reason, when the picture could not be written into the
// temporary folder.
bool showPicture(bool working, QString *error = nullptr)
{
    // Without a temporary folder there is nowhere to write the picture (a
    // late call after the run's state was reset): never write elsewhere.
    if (!g_host || common::gstrTempFolder.isEmpty())
        return true;
    const bool small = IsSmallScreen(g_host->screenSize());
    const int number = working ? (small ? 1004 : 1002) : (small ? 1003 : 1001);
    if (!common::ExtractResourceFile(number, common::gstrTempFolder, QStringLiteral("jpg"), error))
        return false;
    g_host->setBackgroundPicture(common::gstrTempFolder + QStringLiteral("/%1.jpg").arg(number));
    return true;
}

// ShowChildForm steps 1 to 3: the working picture. When it cannot be written
// (the temporary folder is missing or not writable) the user is told and the
// screen does not open.
bool showWorkingPicture()
{
    QString error;
    if (showPicture(true, &error))
        return true;
    platform::MsgBox(
        error.isEmpty() ? QStringLiteral("The background picture cannot be written.") : error,
        platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return false;
}

} // namespace

void SetMainWindowHost(MainWindowHost *host)
{
    g_host = host;
}

MainWindowHost *MainWindow()
{
    return g_host;
}

void RegisterForm(const QString &formName, FormFactory factory)
{
    factories().insert(formName, std::move(factory));
}

bool IsFormRegistered(const QString &formName)
{
    return factories().contains(formName);
}

QWidget *LoadedForm(const QString &formName)
{
    prune();
    for (const QPointer<QWidget> &form : loaded())
        if (form->objectName() == formName)
            return form;
    return nullptr;
}

QStringList LoadedFormNames()
{
    prune();
    QStringList names;
    for (const QPointer<QWidget> &form : loaded())
        names << form->objectName();
    return names;
}

QWidget *FormInstance(const QString &formName)
{
    if (QWidget *form = LoadedForm(formName))
        return form;
    const auto it = factories().constFind(formName);
    if (it == factories().constEnd())
        return nullptr;
    QWidget *form = (*it)();
    if (!form)
        return nullptr;
    form->setObjectName(formName);
    track(form);
    return form;
}

namespace {

void tellNotAvailable(const QString &formName)
{
    platform::MsgBox(QStringLiteral("The screen %1 is not available.").arg(formName),
        platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

// ShowChildForm step 4, once the picture is in place.
bool showLoadedForm(QWidget *form);

// A screen opens with one of its controls focused, so that its access keys
// and typing work at once: the one it focused itself, else the first that
// Tab reaches. (The frame would focus the first control in the tab order
// even when that one is disabled, which leaves none focused.)
void focusFirstControl(QWidget *form)
{
    const QWidget *current = form->focusWidget();
    if (current && current != form && form->isAncestorOf(current) && current->isEnabled()
        && current->isVisible() && current->focusPolicy() != Qt::NoFocus)
        return;
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (form->isAncestorOf(w) && w->isEnabled() && w->isVisible() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            // A list or grid is focused as a click would focus it, without
            // making its first row the current one: screens act on a move of
            // the current row as the user's choice.
            w->setFocus(
                qobject_cast<QAbstractItemView *>(w) ? Qt::MouseFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

bool ShowChildForm(const QString &formName)
{
    if (!LoadedForm(formName) && !IsFormRegistered(formName)) {
        tellNotAvailable(formName);
        return false;
    }
    // The picture comes first: a screen whose picture cannot be written is
    // not loaded at all.
    if (!showWorkingPicture())
        return false;
    QWidget *form = FormInstance(formName);
    if (!form) {
        RefreshBackground();
        tellNotAvailable(formName);
        return false;
    }
    return showLoadedForm(form);
}

bool ShowChildForm(QWidget *form)
{
    if (!form)
        return false;
    if (!showWorkingPicture())
        return false;
    return showLoadedForm(form);
}

namespace {

bool showLoadedForm(QWidget *form)
{
    if (!loaded().contains(form))
        track(form);

    QMdiArea *area = g_host ? g_host->mdiArea() : nullptr;
    if (area) {
        QMdiSubWindow *frame = frameOf(form);
        if (!frame) {
            // A screen laid out by hand (no layout) has no size hint: it keeps
            // the size it gave itself.
            const bool ownSize = !form->sizeHint().isValid() && form->testAttribute(Qt::WA_Resized);
            const QSize formSize = form->size();
            frame = area->addSubWindow(form);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->setWindowIcon(QIcon(QStringLiteral(":/resources/icon.png")));
            frame->adjustSize();
            if (ownSize)
                frame->resize(formSize + (frame->size() - form->size()));
            // A screen larger than the area opens at the area's size, as far
            // as its layout lets it shrink, so that its title bar and buttons
            // stay in reach without scrolling.
            if (area->isVisible())
                frame->resize(frame->size().boundedTo(area->viewport()->size()));
            CenterForm(form);
        }
        // Showing activates the screen, and a screen may close itself on its
        // first activation (refused beside other screens, or by another
        // workstation): touch its frame only while it is still loaded.
        const QPointer<QMdiSubWindow> guardedFrame(frame);
        const QPointer<QWidget> guardedForm(form);
        frame->show();
        if (guardedForm && loaded().contains(guardedForm))
            form->show();
        if (guardedFrame && guardedForm && loaded().contains(guardedForm)
            && guardedFrame->mdiArea() == area) {
            area->setActiveSubWindow(guardedFrame);
            guardedFrame->raise();
            focusFirstControl(guardedForm);
        }
        return guardedForm && LoadedForm(guardedForm->objectName()) != nullptr;
    } else {
        if (!form->testAttribute(Qt::WA_DeleteOnClose))
            form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form->raise();
        form->activateWindow();
        if (LoadedForm(form->objectName()))
            focusFirstControl(form);
    }
    return LoadedForm(form->objectName()) != nullptr;
}

} // namespace

void ChildFrameActivated(QWidget *frame)
{
    if (!frame || frame == lastActivatedFrame())
        return;
    lastActivatedFrame() = frame;
    QWidget *form = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame))
        form = sub->widget();
    if (auto *child = qobject_cast<ChildForm *>(form); child && !child->isUnloading())
        child->Form_Activate();
}

void UnloadForm(QWidget *form)
{
    if (!form)
        return;
    forget(form);
    if (QMdiSubWindow *frame = frameOf(form)) {
        frame->close();
        frame->deleteLater();
    } else {
        form->close();
        form->deleteLater();
    }
}

void UnloadAllForms()
{
    prune();
    const QList<QPointer<QWidget>> forms = loaded();
    for (const QPointer<QWidget> &form : forms) {
        if (!form)
            continue;
        if (auto *child = qobject_cast<ChildForm *>(form.data()))
            child->Unload();
        else
            UnloadForm(form);
    }
    for (const QPointer<QWidget> &form : forms)
        delete form.data();
    loaded().clear();
}

void RefreshBackground()
{
    showPicture(IsChildFormOpen());
}

bool ConfirmExit(const QString &caption)
{
    if (!common::gblnConfirmExit)
        return true;
    return platform::MsgBox(QStringLiteral("Do You Want To Exit ") + caption + QStringLiteral(" ?"),
               platform::MsgButtons::YesNo, platform::MsgIcon::Information, caption)
        == platform::MsgAnswer::Yes;
}

void CenterForm(QWidget *form, QWidget *parent)
{
    QWidget *target = frameOf(form) ? static_cast<QWidget *>(frameOf(form)) : form;
    QSize inner;
    if (parent)
        inner = parent->size();
    else if (g_host && g_host->mdiArea())
        inner = g_host->mdiArea()->viewport()->size();
    else
        return;
    target->move((inner.width() - target->width()) / 2, (inner.height() - target->height()) / 2);
}

void ClearControls(QWidget *form)
{
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!qobject_cast<QComboBox *>(edit->parentWidget())
                && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                edit->clear();
        } else if (qobject_cast<QTextBrowser *>(w)) {
            // A rich-text viewer (help text) is no input control.
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            text->clear();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            plain->clear();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Visible as the screen set it: a list on a page of a tab not in
            // front, or on a screen not shown yet, is cleared all the same.
            if (!combo->isHidden()) {
                const int blank = combo->findText(QStringLiteral(" "));
                if (blank >= 0)
                    combo->setCurrentIndex(blank);
                else if (combo->isEditable())
                    combo->setEditText(QStringLiteral(" "));
                else
                    combo->setCurrentIndex(-1);
            }
        } else if (auto *grid = qobject_cast<QTableWidget *>(w)) {
            grid->setRowCount(0);
            grid->setRowCount(1);
        } else if (auto *date = qobject_cast<QDateEdit *>(w)) {
            date->setDate(common::WorkingDateOrToday());
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            check->setChecked(false);
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            list->clear();
        }
    }
}

void DisableMainMenus()
{
    if (g_host)
        g_host->setGroupMenusVisible(false);
}

void EnableMainMenus()
{
    if (g_host && !common::gblnExclusiveScreenOpen)
        g_host->setGroupMenusVisible(true);
}

bool CheckOtherFormsOpen(QWidget *form)
{
    const QString own = form ? form->objectName() : QString();
    for (const QString &name : LoadedFormNames()) {
        if (!name.isEmpty() && name != own && name != QLatin1String("mdiScorelens")
            && name != QLatin1String("AboutUs") && name != QLatin1String("frmSplash"))
            return true;
    }
    return false;
}

bool IsChildFormOpen()
{
    for (const QString &name : LoadedFormNames()) {
        if (name != QLatin1String("frmSplash") && name != QLatin1String("mdiScorelens"))
            return true;
    }
    return false;
}

void ShowUtilityMenus()
{
    if (g_host)
        g_host->enableUtilityMenus();
}

bool IsSmallScreen(const QSize &pixels)
{
    // 15 twips a pixel: 11000 to 12500 twips wide, 8500 to 9500 high.
    const int w = pixels.width() * 15;
    const int h = pixels.height() * 15;
    return w >= 11000 && w <= 12500 && h >= 8500 && h <= 9500;
}

ChildForm::ChildForm(const QString &formName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(formName);
}

bool ChildForm::ExitForm()
{
    if (!ConfirmExit(windowTitle()))
        return false;
    Unload();
    RefreshBackground();
    return true;
}

void ChildForm::Unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    Form_Unload();
    UnloadForm(this);
}

void ChildForm::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    if (!m_frameCloseAllowed) {
        event->ignore();
        frameCloseRefused();
        return;
    }
    // Closed by the frame like Exit.
    m_unloading = true;
    Form_Unload();
    forget(this);
    event->accept();
    if (QMdiSubWindow *frame = frameOf(this))
        frame->deleteLater();
    else
        deleteLater();
    RefreshBackground();
}

bool ChildForm::defaultKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_cancelButton && m_cancelButton->isEnabled()
        && m_cancelButton->isVisible()) {
        // As the button's own access key: a date being typed is read first,
        // and one refused keeps the screen as it is, the date selected.
        if (screenkit::TakeTypedDate(QApplication::focusWidget()))
            m_cancelButton->click();
        return true;
    }
    if (event->key() == Qt::Key_F1 && m_helpTopic > 0) {
        common::glngHelpTopic = m_helpTopic;
        if (IsFormRegistered(QStringLiteral("frmHelp")))
            ShowChildForm(QStringLiteral("frmHelp"));
        return true;
    }
    return false;
}

bool ChildForm::Form_KeyPress(QObject *, QKeyEvent *)
{
    return false;
}

bool IsEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool ChildForm::EnterMovesToNextField(QObject *control, QKeyEvent *event)
{
    if (!IsEnterKey(event))
        return false;
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    focusNextChild();
    return true;
}

void ChildForm::installKeyPreview(QWidget *control)
{
    screenkit::guardTextBoxesIn(control);
    control->installEventFilter(this);
    const QList<QWidget *> widgets = control->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        w->installEventFilter(this);
}

void ChildForm::keyPressEvent(QKeyEvent *event)
{
    if (Form_KeyPress(this, event) || defaultKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void ChildForm::showEvent(QShowEvent *event)
{
    if (!m_keyPreviewInstalled) {
        m_keyPreviewInstalled = true;
        const QList<QWidget *> widgets = findChildren<QWidget *>();
        for (QWidget *w : widgets)
            w->installEventFilter(this);
        screenkit::guardTextBoxesIn(this);
    }
    QWidget::showEvent(event);
}

bool ChildForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An open drop-down list keeps its own keys (Esc closes the list).
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (combo && combo->view() && combo->view()->isVisible())
            return QWidget::eventFilter(watched, event);
        // So does an open pop-up of a control, such as a date picker's
        // calendar: its Esc closes the pop-up, never the screen.
        if (auto *widget = qobject_cast<QWidget *>(watched);
            widget && widget->window() != window() && widget->window()->windowType() == Qt::Popup)
            return QWidget::eventFilter(watched, event);
        if (Form_KeyPress(watched, key) || defaultKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ChildForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    return QWidget::event(event);
}

} // namespace screenkit
