#include "shell/mdiScorelens.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Leftovers.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "restore/ServerDumpStore.h"
#include "screenkit/DateField.h"
#include "screenkit/SqlMessages.h"
#include "shell/Compaction.h"
#include "shell/EndProgram.h"
#include "shell/frmStartLock.h"
#include "shell/frmStartLogin.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

namespace shell {

PictureMdiArea::PictureMdiArea(QWidget *parent)
    : QMdiArea(parent)
{
    setBackground(QColor(18, 40, 76));
}

void PictureMdiArea::setPicture(const QString &file)
{
    m_file = file;
    m_picture = QPixmap(file);
    viewport()->update();
}

void PictureMdiArea::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull()) {
        QMdiArea::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize area = viewport()->size();
    const QSize scaled = m_picture.size().scaled(area, Qt::KeepAspectRatioByExpanding);
    const QRect target(
        QPoint((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2), scaled);
    painter.drawPixmap(target, m_picture);
}

namespace {

QPointer<mdiScorelens> g_main;

// What the copies that are gone left behind goes with them: their files, and
// what a restore of theirs killed on the server left there.
void removeLeftovers(const QList<common::RunningCopy> &gone)
{
    common::RemoveLeftovers(common::gobjConnection(), gone);
    restore::server::removeRestoreLeftovers(common::gobjConnection());
}

const char kCaption[] = "Velmora - Scorelens";
const char kCaptionHelp[] = "Press F1 For Help";

// Items whose screen's form name is not the item name less "mnu".
struct Exception
{
    const char *item;
    const char *form;
};
const Exception kFormExceptions[] = {
    { "mnufrmpromotionentry", "frmPromotionEntry" },
    { "mnufrmrptClassSubjectteacher", "frmrptClasssubjectteacher" },
    { "mnuScorelensHelp", "frmHelp" },
    { "frmAboutUs", "AboutUs" },
};

// Items that act in the window itself instead of opening a screen; each is
// enabled like a screen's item, by the user's right on its name.
const char *const kWindowActions[] = { "mnuLock", "mnuClose", "mnufrmCompactDatabase" };

bool isZeroDate(const QDate &date)
{
    return !date.isValid() || date == QDate(1899, 12, 30);
}

// The access keys (Alt and a letter) of the screen in front come before the
// menu bar's: the menus are reached with the mouse or with Alt alone, while
// the screen's buttons have no other key. Without this the menu bar takes a
// letter that a button of the screen also underlines (Alt+R opening Reports
// instead of pressing the screen's Search). An Alt key that nothing answers
// types nothing, in every window.
class ScreenAccessKeys final : public QObject
{
public:
    ScreenAccessKeys(QMdiArea *area, QObject *parent)
        : QObject(parent)
        , m_area(area)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *focus = QApplication::focusWidget();
        if (!focus || watched != focus)
            return false;
        if (screenKey(key, focus))
            return true;
        // An Alt key that no control answers (nor the menu bar, which takes
        // its own before the key comes here) types nothing: the desktop
        // gives Alt+A the letter "a", which a box would type.
        return event->type() == QEvent::KeyPress && typedWithAlt(key);
    }

private:
    // Whether the key pressed is an access key of the screen in front,
    // pressed (or refused) here.
    bool screenKey(QKeyEvent *key, QWidget *focus)
    {
        const int code = key->key();
        const bool letterOrDigit
            = (code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || !letterOrDigit)
            return false;
        if (!m_area)
            return false;
        QMdiSubWindow *frame = m_area->activeSubWindow();
        if (!frame || !frame->widget() || !frame->isAncestorOf(focus))
            return false;
        const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(code)));
        QList<QWidget *> targets;
        const QList<QWidget *> widgets = frame->widget()->findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            if (!w->isVisible())
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                if (QKeySequence::mnemonic(button->text()) == wanted)
                    targets << button;
            } else if (auto *label = qobject_cast<QLabel *>(w)) {
                if (label->buddy() && QKeySequence::mnemonic(label->text()) == wanted)
                    targets << label;
            }
        }
        if (targets.isEmpty())
            return false;
        // The key is the screen's: the menu bar never sees it, even while
        // the screen's control for it is disabled.
        key->accept();
        // A date being typed is read first: the key acts on the date typed,
        // or not at all when it is refused.
        if (key->type() == QEvent::KeyPress && screenkit::TakeTypedDate(focus))
            press(targets, focus);
        return true;
    }

    // A character typed with Alt held. AltGr, with which many keyboards
    // type their own letters, comes as Qt::GroupSwitchModifier or, from
    // some X servers, as Ctrl+Alt: those characters are typed as any other.
    static bool typedWithAlt(const QKeyEvent *key)
    {
        const Qt::KeyboardModifiers held = key->modifiers();
        if (!(held & Qt::AltModifier)
            || (held & (Qt::ControlModifier | Qt::GroupSwitchModifier | Qt::MetaModifier)))
            return false;
        const QString text = key->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }

    // As the key of a single control presses it (or, on a label, focuses its
    // field); a letter several controls share moves the focus among them.
    static void press(const QList<QWidget *> &targets, QWidget *focus)
    {
        QList<QWidget *> enabled;
        for (QWidget *w : targets) {
            QWidget *target = qobject_cast<QLabel *>(w) ? static_cast<QLabel *>(w)->buddy() : w;
            if (target && target->isEnabled())
                enabled << w;
        }
        if (enabled.isEmpty())
            return;
        if (enabled.size() == 1) {
            if (auto *button = qobject_cast<QAbstractButton *>(enabled.first())) {
                if (button->focusPolicy() != Qt::NoFocus)
                    button->setFocus(Qt::ShortcutFocusReason);
                button->click();
            } else {
                static_cast<QLabel *>(enabled.first())->buddy()->setFocus(Qt::ShortcutFocusReason);
            }
            return;
        }
        int next = 0;
        for (int i = 0; i < enabled.size(); ++i) {
            if (enabled.at(i) == focus)
                next = (i + 1) % int(enabled.size());
        }
        QWidget *target = enabled.at(next);
        if (auto *label = qobject_cast<QLabel *>(target))
            target = label->buddy();
        target->setFocus(Qt::ShortcutFocusReason);
    }

    QPointer<QMdiArea> m_area;
};

} // namespace

mdiScorelens::mdiScorelens()
{
    setObjectName(QStringLiteral("mdiScorelens"));
    setWindowTitle(QString::fromLatin1(kCaption) + QString(40, QLatin1Char(' '))
        + QString::fromLatin1(kCaptionHelp));
    setWindowIcon(QIcon(QStringLiteral(":/resources/icon.png")));
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_area = new shell::PictureMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    connect(m_area, &QMdiArea::subWindowActivated, this,
        [](QMdiSubWindow *frame) { screenkit::ChildFrameActivated(frame); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setStyleSheet(
        QStringLiteral("QStatusBar { background: #eef2f7; border-top: 1px solid #c5d0de; }"
                       "QStatusBar::item { border: none; }"
                       "QLabel { color: #12284c; padding: 2px 8px; }"));
    setStatusBar(StatusBar1);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_panels[i]->setAlignment((i == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        StatusBar1->addWidget(m_panels[i]);
    }

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(1000);
    connect(tmrTimer, &QTimer::timeout, this, &mdiScorelens::tmrTimer_Timer);

    buildMenus();
    new ScreenAccessKeys(m_area, this);

    // The window to which the user went before this one became active again:
    // a message box coming and going is no activation of the main window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!window || window == windowHandle())
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                m_lastForeignWindow = w;
    });

    screenkit::SetMainWindowHost(this);
    common::setDatabaseReplacedHandler([this] { databaseReplaced(); });
}

mdiScorelens::~mdiScorelens()
{
    common::setDatabaseReplacedHandler({});
    platform::setSaidOnce(QString());
    if (screenkit::MainWindow() == this)
        screenkit::SetMainWindowHost(nullptr);
}

void mdiScorelens::databaseReplaced()
{
    // Every save would fail on the file that is gone: the run ends as Close
    // ends it, without a row to remove from a file that is no longer there.
    tmrTimer->stop();
    platform::MsgBox(
        common::mainDatabaseGoneMessage(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
    // The save that found it reports the same cause: said once.
    platform::setSaidOnce(common::mainDatabaseGoneMessage());
    // Closed, not removed: a save that found the file replaced still holds
    // the connection.
    common::gobjConnection().close();
    common::DeleteTempFolder();
    m_closing = true;
    EndProgram(0);
}

mdiScorelens *mdiScorelens::load()
{
    if (g_main)
        return g_main;
    auto *window = new mdiScorelens;
    g_main = window;
    if (!window->MDIForm_Load()) {
        g_main = nullptr;
        window->deleteLater();
        return nullptr;
    }
    return window;
}

mdiScorelens *mdiScorelens::loaded()
{
    return g_main;
}

QMenu *mdiScorelens::addGroup(QMenu *parent, const char *name, const char *caption)
{
    QMenu *menu = parent ? parent->addMenu(QString::fromLatin1(caption))
                         : menuBar()->addMenu(QString::fromLatin1(caption));
    const QString itemName = QString::fromLatin1(name);
    menu->setObjectName(itemName);
    menu->menuAction()->setObjectName(itemName);
    m_groups.insert(itemName, menu);
    m_items.insert(itemName, menu->menuAction());
    connect(menu, &QMenu::aboutToShow, this, &mdiScorelens::applyEnabled);
    return menu;
}

QAction *mdiScorelens::addItem(
    QMenu *menu, const char *name, const char *caption, bool startsEnabled)
{
    const QString itemName = QString::fromLatin1(name);
    auto *action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(itemName);
    if (menu)
        menu->addAction(action);
    else
        menuBar()->addAction(action);
    m_items.insert(itemName, action);
    if (startsEnabled)
        m_granted.insert(itemName);
    connect(action, &QAction::triggered, this, [this, itemName] { menuItem_Click(itemName); });
    return action;
}

void mdiScorelens::addSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
}

void mdiScorelens::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { background: #12284c; color: white; padding: 2px; }"
                       "QMenuBar::item { background: transparent; padding: 5px 2px; }"
                       "QMenuBar::item:selected { background: #167882; color: white; }"
                       "QMenuBar::item:disabled { color: #7d8aa0; }"
                       "QMenu { background: white; color: #12284c; border: 1px solid #b8c4d4; }"
                       "QMenu::item { padding: 5px 26px 5px 18px; }"
                       "QMenu::item:selected { background: #167882; color: white; }"
                       "QMenu::item:disabled { color: #a0aab8; }"
                       "QMenu::separator { height: 1px; background: #d5dde8; margin: 4px 8px; }"));

    QMenu *masters = addGroup(nullptr, "mnuMasters", " &Masters     ");
    addItem(masters, "mnufrmMasStateMaster", "State Master", false);
    addItem(masters, "mnufrmMasCityMaster", "City Master", false);
    addItem(masters, "mnufrmMasSchoolSetup", "School Setup", false);
    addSeparator(masters, "mnusep1");
    addItem(masters, "mnufrmMasClassSectionEntry", "Class && Section Details", false);
    addItem(masters, "mnufrmexamnamemaster", "Exam Name Master", false);
    addItem(masters, "mnufrmSubjectMaster", "Subject Master", false);
    addItem(masters, "mnufrmMasBloodGroupMaster", "Blood Group Master", false);
    addItem(masters, "mnufrmSalutationMaster", "Salutation Master", false);
    addItem(masters, "mnufrmTeacherMaster", "Teacher Master", false);
    addItem(masters, "mnufrmMasStudentMaster", "Student Master", false);
    addItem(masters, "mnufrmMasStudentAdmissionEntry", "Student Admission Entry", false);
    addItem(masters, "mnufrmMasStudentRelievingMaster", "Student Relieving Entry", false);
    addSeparator(masters, "mnuSep2");
    addItem(masters, "mnufrmMasAcademicYearSetup", "Academic Year Setup", false);
    addItem(masters, "mnufrmMasAcademicYearChange", "Academic Year Change", false);

    QMenu *transactions = addGroup(nullptr, "mnuTransactions", "     &Transactions     ");
    addItem(transactions, "mnufrmClassSubjectTeacher", "Classwise Subject - Teacher - Mark Entry",
        false);
    addItem(transactions, "mnufrmClassSubjectTeacherTransfer",
        "Classwise Subject - Teacher - Mark Entry - Copy", false);
    addSeparator(transactions, "mnuSep6");
    addItem(transactions, "mnufrmClassRankSetup", "Classwise Rank - Grade Setup", false);
    addItem(
        transactions, "mnufrmClassRankTransferSetup", "Classwise Rank - Grade Setup - Copy", false);
    addSeparator(transactions, "mnusep8");
    addItem(transactions, "mnufrmexammarkentry", "Classwise Mark Entry", false);
    addSeparator(transactions, "mnuSeo9");
    addItem(transactions, "mnufrmpromotionentry", "Promotion Entry", false);

    QMenu *reports = addGroup(nullptr, "mnuReports", "     &Reports     ");
    addItem(reports, "mnufrmRankCalculation", "Rank List Preparation", false);
    addItem(reports, "mnufrmRankCardPrinting", "Rank Card Printing", true);
    addSeparator(reports, "mnuSep4");
    QMenu *subjectAverage = addGroup(reports, "mnuSubjectAverage", "Subject Average");
    addItem(subjectAverage, "mnufrmclassdivisionsubjectavg", "Based On Class - Division", false);
    addItem(subjectAverage, "mnufrmdivisionsubjectexamavg", "Based On Exam(s)", false);
    QMenu *comparison = addGroup(reports, "mnuStudentMarkComparision", "Student Mark Comparison");
    addItem(comparison, "mnufrmstudentexamavg", "Based On Exam(s)", false);
    addItem(comparison, "mnufrmstudentyearlyexamavg", "Based On AcademicYear(s)", false);
    QMenu *studentsList = addGroup(reports, "mnuStudentsList", "Students List");
    addItem(studentsList, "mnufrmstudentslistbelow", "Below Class Average", false);
    addItem(studentsList, "mnufrmstudentslistabove", "Above Class Average", false);
    addItem(reports, "mnufrmrptClassList", "Class List", false);
    addItem(
        reports, "mnufrmrptClassSubjectteacher", "Classwise Subject - Teacher - Mark Report", true);

    QMenu *tools = addGroup(nullptr, "mnuToolsMenu", "     &Utilities");
    addItem(tools, "mnufrmUtilApplicationDateSetup", "Application Date Setup", false);
    addItem(tools, "mnufrmUtilApplicationDateChange", "Application Date Change", false);
    addSeparator(tools, "mnuSep3");
    addItem(tools, "mnufrmUtilUserMaster", "User Master", false);
    addItem(tools, "mnufrmUtilUserPrivileges", "User Privileges", false);
    addSeparator(tools, "mnuSep5");
    addItem(tools, "mnufrmUtilBackupRestore", "Database Backup / Database Restore", false);
    addItem(tools, "mnufrmCompactDatabase", "Compress Database Size", false);
    addItem(tools, "mnufrmUtilOptions", "Options", false);

    QMenu *help = addGroup(nullptr, "mnuHelp", "     Help     ");
    m_granted.insert(QStringLiteral("mnuHelp"));
    addItem(help, "mnuScorelensHelp", "Scorelens Help", true);
    addItem(help, "frmAboutUs", " About Us     ", true);

    addItem(nullptr, "mnuLock", "    Loc&k", true);
    addItem(nullptr, "mnuClose", "     Cl&ose     ", true);

    m_everyUsersItems = m_granted;
    applyEnabled();
}

QString mdiScorelens::formOfMenuItem(const QString &itemName)
{
    for (const Exception &e : kFormExceptions)
        if (itemName == QLatin1String(e.item))
            return QString::fromLatin1(e.form);
    for (const char *action : kWindowActions)
        if (itemName == QLatin1String(action))
            return QString();
    if (itemName.startsWith(QLatin1String("mnufrm")))
        return itemName.mid(3);
    return QString();
}

bool mdiScorelens::isAvailable(const QString &itemName) const
{
    if (m_groups.contains(itemName))
        return true;
    for (const char *action : kWindowActions)
        if (itemName == QLatin1String(action))
            return true;
    const QString form = formOfMenuItem(itemName);
    return !form.isEmpty() && screenkit::IsFormRegistered(form);
}

void mdiScorelens::applyEnabled()
{
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        const bool enabled = m_granted.contains(it.key()) && isAvailable(it.key());
        it.value()->setEnabled(enabled);
        if (QMenu *menu = m_groups.value(it.key()))
            menu->setEnabled(enabled);
    }
}

void mdiScorelens::grantMenuItem(const QString &itemName)
{
    if (!m_items.contains(itemName))
        return;
    m_granted.insert(itemName);
    applyEnabled();
}

void mdiScorelens::revokeMenuItems()
{
    m_granted = m_everyUsersItems;
    applyEnabled();
}

QAction *mdiScorelens::menuItem(const QString &itemName) const
{
    return m_items.value(itemName);
}

QStringList mdiScorelens::menuItemNames() const
{
    return m_items.keys();
}

void mdiScorelens::menuItem_Click(const QString &itemName)
{
    if (itemName == QLatin1String("mnuClose")) {
        mnuClose_Click();
        return;
    }
    if (itemName == QLatin1String("mnuLock")) {
        mnuLock_Click();
        return;
    }
    if (itemName == QLatin1String("mnufrmCompactDatabase")) {
        mnufrmCompactDatabase_Click();
        return;
    }
    const QString form = formOfMenuItem(itemName);
    if (!form.isEmpty() && screenkit::IsFormRegistered(form))
        screenkit::ShowChildForm(form);
}

bool mdiScorelens::MDIForm_Load()
{
    QString error;
    bool ok = common::LoadAcademicYear(&error);
    if (ok) {
        // Step 2, the home picture: a picture that cannot be written stops
        // the load like any other error of steps 1 to 4.
        const int home = screenkit::IsSmallScreen(screenSize()) ? 1003 : 1001;
        if (!common::gstrTempFolder.isEmpty()) {
            ok = common::ExtractResourceFile(
                home, common::gstrTempFolder, QStringLiteral("jpg"), &error);
            if (ok)
                setBackgroundPicture(common::gstrTempFolder + QStringLiteral("/%1.jpg").arg(home));
        }
        ok = ok && common::LoadOptionFlags(&error) && common::LoadSchoolMaster(&error)
            && common::RefreshAcademicYear(&error)
            && common::LoadApplicationDate(common::gintAcademicYearCode, &error)
            && common::LoadOptions(&error);
    }
    if (ok) {
        // This copy's presence row; the registrations of copies that are
        // gone are released, those of copies still running stay theirs.
        QList<common::RunningCopy> gone;
        const common::DbResult started
            = common::StartPresence(common::gobjConnection(), common::gstrLoginId, &gone);
        error = started.error();
        ok = bool(started);
        if (ok)
            removeLeftovers(gone);
    }
    if (!ok) {
        // Without its presence row and a clean registration table the run
        // cannot go on.
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        EndProgram(1);
        return false;
    }
    tmrTimer->start();
    return true;
}

void mdiScorelens::showMainWindow()
{
    showMaximized();
    raise();
    activateWindow();
    m_shownOnce = true;
    m_lastForeignWindow = nullptr;
    MDIForm_Activate();
}

void mdiScorelens::MDIForm_Activate()
{
    common::gstrMainCaption = windowTitle();
    refreshStatusBar();

    if (!common::gblnSchoolExists) {
        if (screenkit::IsFormRegistered(QStringLiteral("frmMasSchoolSetup")))
            screenkit::ShowChildForm(QStringLiteral("frmMasSchoolSetup"));
    } else if (!common::gblnYearExists) {
        if (screenkit::IsFormRegistered(QStringLiteral("frmMasAcademicYearSetup")))
            screenkit::ShowChildForm(QStringLiteral("frmMasAcademicYearSetup"));
    }
}

void mdiScorelens::refreshStatusBar()
{
    m_panels[0]->setText(QStringLiteral("Academic Year : ")
        + (common::gintYearFrom >= 1
                ? QStringLiteral("%1-%2").arg(common::gintYearFrom).arg(common::gintYearTo)
                : QString()));
    m_panels[1]->setText(
        QStringLiteral("User Name : ") + common::gstrUserName + QStringLiteral("  "));
    m_panels[2]->setText(QStringLiteral("Application Date : ")
        + (isZeroDate(common::gdtApplicationDate)
                ? QString()
                : common::DisplayDate(common::gdtApplicationDate)));
    layoutStatusPanels();
}

void mdiScorelens::layoutStatusPanels()
{
    // Widths in twips as the panels were laid out: (W-2750)/3, (W+5500)/3
    // and (W-2750)/3, which add up to W; 15 twips a pixel.
    const int w = width() * 15;
    const int widths[3] = { (w - 2750) / 3, (w + 5500) / 3, (w - 2750) / 3 };
    for (int i = 0; i < 3; ++i)
        m_panels[i]->setFixedWidth(qMax(0, widths[i] / 15 - 6));
}

void mdiScorelens::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutStatusPanels();
}

QString mdiScorelens::statusPanelText(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

void mdiScorelens::setStatusPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= 3)
        m_panels[panel - 1]->setText(text);
}

void mdiScorelens::setMainCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void mdiScorelens::setHeartbeatEnabled(bool enabled)
{
    if (enabled)
        tmrTimer->start();
    else
        tmrTimer->stop();
}

void mdiScorelens::returnToSignIn()
{
    revokeMenuItems();
    hide();
    auto *login = new frmStartLogin;
    login->show();
    login->raise();
    login->activateWindow();
    login->txtLoginID->setFocus();
}

void mdiScorelens::endProgram(int exitCode)
{
    EndProgram(exitCode);
}

QString mdiScorelens::backgroundPicture() const
{
    return m_area->pictureFile();
}

void mdiScorelens::tmrTimer_Timer()
{
    // A file put in the main file's place is told once, and the run ends.
    if (common::mainDatabaseReplaced())
        return;
    QList<common::RunningCopy> gone;
    const common::DbResult beat
        = common::BeatPresence(common::gobjConnection(), common::gstrLoginId, &gone);
    // Copies seen gone while this one runs leave their files to it.
    if (!gone.isEmpty())
        removeLeftovers(gone);
    // Another workstation writing at this moment: the next tick beats.
    if (beat || common::isBusy(beat))
        return;
    const QString error = beat.error();
    // A lasting fault tells the user again on a later tick, but never stacks
    // a second message over one still open.
    if (m_heartbeatMessageOpen)
        return;
    m_heartbeatMessageOpen = true;
    platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    m_heartbeatMessageOpen = false;
}

void mdiScorelens::mnuClose_Click()
{
    if (platform::MsgBox(QStringLiteral("Do You Want To Close The 'Velmora-Scorelens' ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;

    // Only this copy's row and registrations: other workstations go on.
    if (const common::DbResult ended = common::EndPresence(common::gobjConnection()); !ended) {
        platform::MsgBox(ended.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    tmrTimer->stop();
    common::closeDatabase(QString::fromLatin1(common::kMainConnection));
    common::DeleteTempFolder();
    m_closing = true;
    EndProgram(0);
}

// The compacted file takes the main file's place under every copy that has
// it open: not while another workstation works. The server's tables are
// compacted on the same question and with the same closing text.
void mdiScorelens::mnufrmCompactDatabase_Click()
{
    if (screenkit::RefuseWhileOthersPresent())
        return;
    if (platform::MsgBox(
            QStringLiteral("Before Compacting, All The Clients(If Applicable) Should Be Logged "
                           "Out From 'Velmora-Scorelens'\nDo You Want To Compact The Database ?"),
            platform::MsgButtons::OKCancel, platform::MsgIcon::Information)
        != platform::MsgAnswer::OK)
        return;
    const common::DbResult result = shell::CompactDatabase(this);
    if (result)
        platform::MsgBox(QStringLiteral("Database Compacting Completed"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
    else // a server lost meanwhile has been told once already
        screenkit::showReadFailure(result);
}

void mdiScorelens::mnuLock_Click()
{
    auto *lock = new frmStartLock(this);
    lock->showLocked();
}

QMdiArea *mdiScorelens::mdiArea()
{
    return m_area;
}

void mdiScorelens::setBackgroundPicture(const QString &file)
{
    m_area->setPicture(file);
}

bool mdiScorelens::groupMenusVisible() const
{
    const QMenu *masters = m_groups.value(QStringLiteral("mnuMasters"));
    return masters && masters->menuAction()->isVisible();
}

void mdiScorelens::setGroupMenusVisible(bool visible)
{
    for (const char *name : { "mnuMasters", "mnuTransactions", "mnuReports", "mnuToolsMenu" }) {
        if (QMenu *menu = m_groups.value(QString::fromLatin1(name)))
            menu->menuAction()->setVisible(visible);
    }
}

void mdiScorelens::enableUtilityMenus()
{
    for (const char *name : { "mnuToolsMenu", "mnufrmUtilUserMaster", "mnufrmUtilUserPrivileges" })
        m_granted.insert(QString::fromLatin1(name));
    applyEnabled();
}

QSize mdiScorelens::screenSize() const
{
    if (m_screenOverride.isValid())
        return m_screenOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

void mdiScorelens::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    platform::MsgBox(
        QStringLiteral("If You Want To Close 'Velmora-Scorelens', Click On The Close Menu"),
        platform::MsgButtons::OK, platform::MsgIcon::Information);
}

bool mdiScorelens::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_shownOnce) {
        // The main window became the active window again: after another
        // window of the program (the lock), not after a message box or a
        // return from another program.
        QWidget *before = m_lastForeignWindow;
        m_lastForeignWindow = nullptr;
        if (before && !qobject_cast<QMessageBox *>(before) && before != this)
            QTimer::singleShot(0, this, &mdiScorelens::MDIForm_Activate);
    }
    return QMainWindow::event(event);
}

} // namespace shell
