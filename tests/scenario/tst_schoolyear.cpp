// One school year walked through the real program, screen after screen, in
// the order an examination office works: what one screen writes is what the
// next one reads. The steps share one program folder and run in order; each
// step checks what the user is shown and what the database holds.

#include "common/Database.h"
#include "common/modScorelens.h"
#include "masters/frmTeacherMaster.h"
#include "platform/FileDialogs.h"
#include "platform/FileOpener.h"
#include "platform/SingleInstance.h"
#include "platform/WorkbookWriter.h"
#include "restore/DatabaseFileStore.h"
#include "screenkit/ChildForms.h"
#include "security/RightsCatalogueRules.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/frmSplash.h"
#include "shell/frmStartLogin.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>

#include <memory>

namespace {

// Runs three rounds of pending events, so work that a handler posts during the first round is also
// done before the caller reads the screen. An example is a focus change that then loads a grid.
void settle()
{
    // The count is fixed at three. A chain of posted events deeper than three rounds would still
    // be pending when settle returns.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Builds the named bind values that scalar and count pass on, from literal pairs. A repeated key
// keeps its last value, because QMap::insert replaces an existing entry.
QVariantMap vals(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap map;
    for (const auto &p : list)
        map.insert(p.first, p.second);
    return map;
}

// Keeps each workbook an export hands over (and writes the file as well).
class RecordingWriter final : public platform::WorkbookWriter
{
public:
    // The workbook is appended before the real writer runs, so lastSheetText can read an export's
    // cells even when writing the file fails. The real writer's result and error are passed back
    // unchanged.
    bool write(const platform::Workbook &workbook, const QString &path, QString *error) override
    {
        workbooks << workbook;
        return platform::XlsxWorkbookWriter().write(workbook, path, error);
    }
    // Never cleared during the run. Steps compare its size before and after an export and then
    // read only the last entry.
    QList<platform::Workbook> workbooks;
};

// Answers the file dialogs from a queue; an empty answer is a cancel.
class ScriptedFileDialogs final : public platform::FileDialogs
{
public:
    // One queue serves both the open and the save dialog. Answers must be enqueued in the order
    // the screen asks, whatever kind of dialog each one is.
    QQueue<QString> answers;
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
};

// The last day the working-date calendar of step 06 reaches. The student form's pickers, the
// relieving dates and the next session's status panel are compared against it.
const QDate kWorkingDate(2026, 6, 8);

} // namespace

// Qt Test runs the private slots in declaration order. Each step reads the rows and program
// globals that the earlier steps left, so a step cannot run alone or move to another place in the
// order.
class tst_schoolyear : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first step. It installs the end handler, the recording writer, the
    // scripted dialogs and the file opener that every later step relies on.
    void initTestCase();
    // Runs once after the last step. It tears down whatever session is still open and the platform
    // hooks installed by initTestCase.
    void cleanupTestCase();
    // Runs after every step. It checks that the step used exactly its scripted answers.
    void cleanup();

    // Steps 01 to 04 run in the first session of an empty installation. Step 04 ends that session,
    // so step 05 is a new program start with the user created there.
    void step01_firstLoginOfNewInstallation();
    void step02_schoolSetupIsForced();
    void step03_academicYearSetup();
    void step04_userAndPrivileges();
    void step05_loginAsTheNewUser();
    void step06_workingDateCalendar();
    void step07_options();
    void step08_codeMasters();
    void step09_teachers();
    void step10_classesAndDivisions();
    void step11_subjectAllotment();
    void step12_studentRegister();
    void step13_admission();
    void step14_gradeBands();
    void step15_markEntry();
    void step15b_mastersInUseStay();
    void step16_rankList();
    void step16b_correctedMarkReachesTheRankList();
    void step17_rankCards();
    void step18_classListAndClasswiseReport();
    void step19_classAverageLists();
    void step20_relieving();
    void step21_promotionIntoNextYear();
    void step22_nextYearReadsThePromotion();
    void step23_backup();
    void step24_nextMorning();

private:
    // ---- sessions ----
    void startProgram();
    // Starts the program, fills in the login screen and returns the main window. It returns null
    // when no login screen appeared or no main window was loaded, and callers wrap it in QVERIFY.
    shell::mdiScorelens *login(const QString &loginId, const QString &password);
    // Ends the session as the Close menu would, and also releases what the ended process would
    // leave behind, so the next login is a clean start.
    void closeProgram();
    // The main window currently loaded. It is null between closeProgram and the next login.
    shell::mdiScorelens *main() const { return shell::mdiScorelens::loaded(); }

    // ---- screens ----
    QWidget *openFromMenu(const QString &formName, const QString &item = QString());
    // Binds m_ui to a screen that is already loaded, without opening anything through the menus.
    QWidget *use(const QString &formName);
    // Clicks the bound screen's exit button and requires that the screen unloads.
    void exitScreen();
    void leave(const QString &control, const QString &to = QStringLiteral("cmdExit"));
    // Replaces an editor's text through key events and commits it with Return.
    void typeEnter(const QString &editor, const QString &text);
    void enter(const QString &control);
    void chooseEnter(const QString &combo, const QString &text);
    // Clicks a grid cell with the mouse at its on-screen position.
    void clickCell(const QString &grid, int row, int column);
    QString cell(const QString &grid, int row, int column) const;
    QStringList column(const QString &grid, int column) const;
    QStringList gridRow(const QString &grid, int row) const;
    // Finds a list item by the end of its text and aborts the whole run when none matches.
    QListWidgetItem *listItem(const QString &list, const QString &endsWith) const;
    void tickItem(const QString &list, const QString &endsWith, bool on = true);
    // Saves a picture of the main window under the given label.
    void shoot(const QString &name);

    // ---- database ----
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const
    {
        // All database checks in the steps go through the program folder's query helper, with
        // named bind values from vals.
        return m_folder->scalar(sql, values);
    }
    int count(const QString &sql, const QVariantMap &values = {}) const
    {
        // A NULL or failed scalar turns into 0 here, so a count check cannot tell an empty table
        // from a failed query.
        return scalar(sql, values).toInt();
    }
    // Unlike scalar, reads through the program's own connections, and through the temp connection
    // when tempDatabase is true.
    QStringList rows(const QString &sql, bool tempDatabase = false) const;
    QString lastSheetText() const;
    QString readFile(const QString &name) const;

    // The folder's scripted message boxes. Steps queue answers with answer before the click that
    // asks, and read what was shown with lastText or texts.
    ScriptedMessages &messages() { return m_folder->messages; }
    QString lastText() { return messages().lastText(); }
    void answer(platform::MsgAnswer a) { messages().answerNext(a); }

    // Created once in initTestCase and kept through every step, so the database files persist from
    // one step to the next.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Owned here so closeProgram can destroy the start-up screen between sessions, and
    // startProgram can create a new one.
    std::unique_ptr<shell::frmSplash> m_splash;
    // Drives whichever screen openFromMenu or use bound last. Its child lookups act only on that
    // screen.
    ScreenDriver m_ui;
    // Installed as the program's workbook writer for the whole run.
    RecordingWriter m_writer;
    // Installed as the program's file dialogs for the whole run. Step 23 fills its queue.
    ScriptedFileDialogs m_dialogs;
    // Counts calls of the end-program handler. closeProgram expects exactly one call per close and
    // then resets it to zero.
    int m_ended = 0;
    // Files the program asked to open. The installed opener only records them and reports success.
    QStringList m_opened;
};

// ---- Sessions -----------------------------------------------------------------------------

void tst_schoolyear::initTestCase()
{
    // The forms are registered before any menu trigger or LoadedForm lookup needs them.
    shell::RegisterAllForms();
    // The program folder starts with its shipped database files, closed.
    m_folder = std::make_unique<TestProgramFolder>(false);
    // Stops the run at once, with the folder's error as the message, when the folder could not be
    // prepared.
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    // Replaces ending the process. A confirmed Close then only counts the request, and the test
    // process keeps running.
    shell::SetEndProgramHandler([this](int) { ++m_ended; });
    platform::setWorkbookWriter(&m_writer);
    platform::setFileDialogs(&m_dialogs);
    // Files the program hands over for opening are recorded, never opened. Returning true makes
    // the program treat the open as successful.
    platform::setFileOpener([this](const QString &file) {
        m_opened << file;
        return true;
    });
}

void tst_schoolyear::cleanup()
{
    // A step that failed half-way leaves its screens behind; the next step
    // starts from the main window all the same.
    if (QTest::currentTestFailed()) {
        // Only after a failure are all child screens unloaded. A passing step is expected to have
        // exited its own screens, or to have left them open on purpose, as step 17 does for step
        // 18.
        screenkit::UnloadAllForms();
        settle();
    }
    // Every question of a step was answered by the step and every answer used.
    QCOMPARE(messages().unscriptedQuestions(), 0);
    // These checks fail the step just finished when it left a question unanswered or an answer
    // unused. Otherwise a left-over answer would be consumed by the next step's first question.
    QCOMPARE(messages().unusedAnswers(), 0);
    // Clears texts and answers, so the next step's lastText and texts start empty.
    messages().clear();
}

void tst_schoolyear::cleanupTestCase()
{
    // Child screens go first, then the login screen, the main window and the splash. The folder is
    // reset last, after the databases' users are gone.
    screenkit::UnloadAllForms();
    delete shell::frmStartLogin::current();
    delete main();
    m_splash.reset();
    // Deletes the objects scheduled with deleteLater now, since no event loop will run again to do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::SetEndProgramHandler({});
    platform::releaseSingleInstance();
    platform::setSingleInstanceKey(QString());
    platform::setWorkbookWriter(nullptr);
    m_folder.reset();
}

// The start-up screen as at a program start: its enter button opens both
// databases and shows the login.
void tst_schoolyear::startProgram()
{
    // A fresh random key for each start. The single-instance check of a new session therefore
    // never meets the lock taken by an earlier session in this run.
    platform::setSingleInstanceKey(
        QStringLiteral("scorelens-schoolyear-") + QUuid::createUuid().toString(QUuid::Id128));
    m_splash = std::make_unique<shell::frmSplash>();
    // Form_Load must succeed before the splash is shown and its enter button is clicked.
    QVERIFY(m_splash->Form_Load());
    m_splash->show();
    // Uses a separate driver bound to the splash, leaving m_ui on whatever screen it was driving.
    ScreenDriver(m_splash.get()).click(QStringLiteral("enter"));
    // After enter, the main connection must be open and the login screen present. login reads
    // frmStartLogin::current right after this.
    QVERIFY(common::gobjConnection().isOpen());
    QVERIFY(shell::frmStartLogin::current());
}

shell::mdiScorelens *tst_schoolyear::login(const QString &loginId, const QString &password)
{
    // Every session starts through the splash, as a real program start does.
    startProgram();
    shell::frmStartLogin *screen = shell::frmStartLogin::current();
    // Returning null lets the caller's QVERIFY fail the step instead of dereferencing a missing
    // screen.
    if (!screen)
        return nullptr;
    ScreenDriver driver(screen);
    driver.type(QStringLiteral("txtLoginID"), loginId);
    driver.type(QStringLiteral("txtPassword"), password);
    // ImgOK is the login screen's confirm control. settle then lets the login's handling load the
    // main window before it is looked up.
    driver.click(QStringLiteral("ImgOK"));
    // Without this settle, main would still be null right after the click.
    settle();
    shell::mdiScorelens *window = main();
    if (window) {
        window->showNormal();
        // A fixed, exposed size gives the later mouse clicks and grabs real geometry. visualRect,
        // visualItemRect and grab depend on the window being on screen.
        window->resize(1180, 820);
        // A window that is not exposed only gives a warning. Steps that need focus or screen
        // positions then fail at their own checks.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("main window not exposed");
        settle();
    }
    return window;
}

// The Close menu item, then what the end of the process would leave behind.
void tst_schoolyear::closeProgram()
{
    // closeProgram needs a loaded main window, since the Close item is looked up on it.
    QVERIFY(main());
    // Child screens are unloaded before the close, so the main window is closed with no screen
    // open.
    screenkit::UnloadAllForms();
    settle();
    // The Yes is queued before the trigger, because the confirmation question is asked while the
    // trigger runs.
    answer(platform::MsgAnswer::Yes);
    // The menu item is triggered directly. Its enabled state is not checked, unlike in
    // openFromMenu.
    main()->menuItem(QStringLiteral("mnuClose"))->trigger();
    QCOMPARE(lastText(), QStringLiteral("Do You Want To Close The 'Velmora-Scorelens' ?"));
    // A confirmed close must reach the end-program handler exactly once. The counter is then reset
    // for the next session.
    QCOMPARE(m_ended, 1);
    m_ended = 0;
    // From here the code does by hand what the end of the process would do. It deletes the
    // windows, flushes deleteLater, closes both databases, resets the program's globals and frees
    // the single-instance lock.
    delete shell::frmStartLogin::current();
    delete main();
    m_splash.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The databases are closed only after the windows are deleted, so no screen is left reading
    // them.
    common::CloseDatabases();
    common::ResetRuntimeState();
    platform::releaseSingleInstance();
    // Drops the close question's text, so later checks in the calling step do not read it as the
    // last message.
    messages().clear();
}

// ---- Screens ------------------------------------------------------------------------------

// Opens a screen from its menu item, which must be enabled, as the user does.
QWidget *tst_schoolyear::openFromMenu(const QString &formName, const QString &item)
{
    // The default item name is "mnu" plus the form name. Callers pass the item explicitly where
    // the menu spells it differently, as in steps 18 and 21.
    const QString itemName = item.isEmpty() ? QStringLiteral("mnu") + formName : item;
    QAction *action = main() ? main()->menuItem(itemName) : nullptr;
    // A missing or disabled item returns null with a warning. The caller's QVERIFY then fails
    // wherever a user could not have opened the screen.
    if (!action || !action->isEnabled()) {
        qWarning("menu item %s is not there or disabled", qPrintable(itemName));
        return nullptr;
    }
    action->trigger();
    settle();
    // The screen is found by form name after the trigger. If the item opened nothing, null is
    // bound and returned.
    QWidget *screen = screenkit::LoadedForm(formName);
    if (screen) {
        // The new screen is activated, and the code waits until it is active, because key clicks
        // and focus handlers act on the active window.
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen))
            qWarning("screen not active");
        settle();
    }
    // m_ui is rebound even to null, so a failed open does not leave the previous screen being
    // driven.
    m_ui.setScreen(screen);
    return screen;
}

// Used when one screen opened another and then got control back, and when a forced screen is
// already in front. It binds null when the form is not loaded.
QWidget *tst_schoolyear::use(const QString &formName)
{
    QWidget *screen = screenkit::LoadedForm(formName);
    m_ui.setScreen(screen);
    if (screen) {
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen))
            qWarning("screen not active");
        settle();
    }
    return screen;
}

// Requires that the exit button actually unloads the screen. A screen that stays open, or opens
// another in its place, is reported by name.
void tst_schoolyear::exitScreen()
{
    // The name is read before the click, because the screen may already be deleted once the click
    // has been handled.
    const QString name = m_ui.screen() ? m_ui.screen()->objectName() : QString();
    m_ui.click(QStringLiteral("cmdExit"));
    settle();
    QVERIFY2(!screenkit::LoadedForm(name), qPrintable(name));
}

// Moves focus into control and then on to another widget with a tab reason. The control's
// focus-out handling runs as when a user tabs away. The default target is the exit button.
void tst_schoolyear::leave(const QString &control, const QString &to)
{
    // Both focus changes are followed by settle, so a handler that loads a grid or a list has
    // finished before the caller reads it.
    m_ui.child<QWidget>(control)->setFocus(Qt::TabFocusReason);
    settle();
    m_ui.child<QWidget>(to)->setFocus(Qt::TabFocusReason);
    settle();
}

// Used on the entry screens that build grid rows from a chain of editors, each committed with
// Return.
void tst_schoolyear::typeEnter(const QString &editor, const QString &text)
{
    auto *edit = m_ui.child<QLineEdit>(editor);
    // Select-all plus Delete clears the editor through key events. Text left by an earlier row, or
    // by a rejected value as in step 15, goes before the new text is typed.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // Return is what the entry chain reacts to. Without it the value would stay typed but not
    // committed.
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
}

void tst_schoolyear::enter(const QString &control)
{
    QTest::keyClick(m_ui.child<QWidget>(control), Qt::Key_Return);
    settle();
}

// Picking a value alone does not move the entry chain on. The Return that follows does.
void tst_schoolyear::chooseEnter(const QString &combo, const QString &text)
{
    m_ui.pick(combo, text);
    enter(combo);
}

// A real mouse click on the cell, for screens that react to a click rather than to a change of the
// current index.
void tst_schoolyear::clickCell(const QString &gridName, int row, int col)
{
    auto *grid = m_ui.child<QAbstractItemView>(gridName);
    const QModelIndex index = grid->model()->index(row, col);
    // Scrolled first, so the cell's visualRect lies inside the viewport. The click lands on the
    // centre of that rectangle.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    settle();
}

// The display text of the model index. An index outside the model gives an empty string rather
// than an error.
QString tst_schoolyear::cell(const QString &gridName, int row, int col) const
{
    auto *grid = m_ui.child<QAbstractItemView>(gridName);
    return grid->model()->index(row, col).data().toString();
}

// Reads every model row, including the trailing empty row some grids keep. That is why several
// expected lists end in an empty string.
QStringList tst_schoolyear::column(const QString &gridName, int col) const
{
    auto *grid = m_ui.child<QAbstractItemView>(gridName);
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

// Reads every column of one row as display text. Callers often compare only a slice with mid.
QStringList tst_schoolyear::gridRow(const QString &gridName, int row) const
{
    auto *grid = m_ui.child<QAbstractItemView>(gridName);
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->index(row, c).data().toString();
    return out;
}

// Matches by the end of the item text, so an item that carries a prefix before its name is still
// found.
QListWidgetItem *tst_schoolyear::listItem(const QString &listName, const QString &endsWith) const
{
    auto *list = m_ui.child<QListWidget>(listName);
    const auto found = list->findItems(endsWith, Qt::MatchEndsWith);
    // qFatal ends the whole run, not just the step, when no item matches.
    if (found.isEmpty())
        qFatal("no item %s in %s", qPrintable(endsWith), qPrintable(listName));
    // With several matches, the first one in list order is used.
    return found.first();
}

// Sets the check state directly, with no mouse click. Step 19 uses real clicks where the screen
// reacts to the list's selection.
void tst_schoolyear::tickItem(const QString &listName, const QString &endsWith, bool on)
{
    listItem(listName, endsWith)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    settle();
}

// Needs a loaded main window. The whole window is captured, so every open child screen appears in
// the picture.
void tst_schoolyear::shoot(const QString &name)
{
    QVERIFY(main());
    settle();
    // grab renders the widget even when it is covered. A null picture or a failed save fails the
    // step.
    const QPixmap picture = main()->grab();
    QVERIFY(!picture.isNull());
    // The file name is the fixed pattern with the caller's label. A later run overwrites the files
    // of an earlier one.
    QVERIFY(picture.save(QStringLiteral("/tmp/schoolyear_%1.png").arg(name)));
}

// Returns one string per result row. This makes a whole table comparable to a QStringList literal
// in a single QCOMPARE.
QStringList tst_schoolyear::rows(const QString &sql, bool tempDatabase) const
{
    // Reads through the program's own connections, so the result is what the program itself sees
    // at that moment.
    QSqlQuery query(tempDatabase ? common::gobjTempConnection() : common::gobjConnection());
    QStringList out;
    // A failed query gives a single marker row that holds the SQL. The comparison then fails and
    // shows the statement.
    if (!query.exec(sql))
        return { QStringLiteral("(failed) ") + sql };
    while (query.next()) {
        QStringList values;
        // A NULL column becomes an empty string. Step 12's empty TC number shows as two bars side
        // by side.
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        // Columns are joined with a bar. A value that itself holds a bar would be
        // indistinguishable from two columns.
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Every cell of the first sheet of the last exported workbook, row by row.
QString tst_schoolyear::lastSheetText() const
{
    // Empty when nothing was exported yet or the last workbook has no sheet. A contains check on
    // it then fails.
    if (m_writer.workbooks.isEmpty() || m_writer.workbooks.last().sheets.isEmpty())
        return QString();
    // Only the first sheet of the most recent workbook is read. Earlier exports are ignored.
    const platform::SheetModel &sheet = m_writer.workbooks.last().sheets.first();
    QStringList out;
    sheet.forEachCell([&](int, int, const platform::SheetCell &cell) {
        // Empty cells are skipped, so the text holds only filled cells, joined in the order
        // forEachCell visits them.
        if (!cell.text.isEmpty())
            out << cell.text;
    });
    return out.join(QLatin1Char('|'));
}

// Reads a file from the program folder as UTF-8 text. Step 19 uses it for the printed text report.
QString tst_schoolyear::readFile(const QString &name) const
{
    QFile file(m_folder->path(name));
    // A missing file gives a marker text that names it. A comparison then fails on that name
    // rather than on an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file %1)").arg(name);
    return QString::fromUtf8(file.readAll());
}

// ---- The school's first day with the program --------------------------------------------

void tst_schoolyear::step01_firstLoginOfNewInstallation()
{
    // No login exists: any login ID and password enter.
    QVERIFY(login(QStringLiteral("office"), QStringLiteral("start")));
    // After a successful login the login screen may be deleted or only hidden. Either state
    // passes.
    QVERIFY(!shell::frmStartLogin::current() || !shell::frmStartLogin::current()->isVisible());
    // A fresh installation already holds exactly one exam board row before any screen saved
    // anything.
    QCOMPARE(count("SELECT count(*) FROM ExamBoardMaster"), 1);
    // The first login can reach the user administration but not the student register. Steps 03 and
    // 04 rely on that.
    QVERIFY(main()->menuItem(QStringLiteral("mnufrmUtilUserMaster"))->isEnabled());
    QVERIFY(main()->menuItem(QStringLiteral("mnufrmUtilUserPrivileges"))->isEnabled());
    QVERIFY(!main()->menuItem(QStringLiteral("mnufrmMasStudentMaster"))->isEnabled());
    // No school yet: the school setup is in front and holds the menus, the
    // user administration included, until a school and an active year exist.
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
    // While the school setup is forced, the Tools menu stays hidden. Step 03 checks that it shows
    // once an active year exists.
    QVERIFY(!main()->menuItem(QStringLiteral("mnuToolsMenu"))->isVisible());
}

void tst_schoolyear::step02_schoolSetupIsForced()
{
    // The school setup was opened by the login itself, so use binds to it instead of opening it
    // through a menu.
    QVERIFY(use(QStringLiteral("frmMasSchoolSetup")));
    // cmdNew starts an empty record before any field is typed. The same pattern is used on every
    // master screen.
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.type(QStringLiteral("txtSchoolName"), QStringLiteral("Velmora Higher Secondary School"));
    m_ui.type(QStringLiteral("txtAddress1"), QStringLiteral("Temple Road"));

    // The state and the city do not exist yet: the "+" buttons open their masters.
    m_ui.click(QStringLiteral("cmdAddStateName"));
    // The "+" button opened the state master on top of the setup. After its save and exit, use
    // binds the setup again.
    QVERIFY(use(QStringLiteral("frmMasStateMaster")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.type(QStringLiteral("txtStateName"), QStringLiteral("Kerala"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    exitScreen();
    QVERIFY(use(QStringLiteral("frmMasSchoolSetup")));
    // Focus moves off the "+" button back into the form before the new state is picked, the path a
    // user takes on return.
    leave(QStringLiteral("cmdAddStateName"), QStringLiteral("txtAddress1"));
    m_ui.pick(QStringLiteral("dbcStateName"), QStringLiteral("Kerala"));

    // The city master also needs a state, so the state saved just before is picked there as well.
    m_ui.click(QStringLiteral("cmdAddCity"));
    QVERIFY(use(QStringLiteral("frmMasCityMaster")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcStateName"), QStringLiteral("Kerala"));
    m_ui.type(QStringLiteral("txtCityName"), QStringLiteral("Kochi"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    exitScreen();
    QVERIFY(use(QStringLiteral("frmMasSchoolSetup")));
    leave(QStringLiteral("cmdAddCity"), QStringLiteral("txtAddress1"));
    // The state is picked again before the city, in the same order the city master uses.
    m_ui.pick(QStringLiteral("dbcStateName"), QStringLiteral("Kerala"));
    m_ui.pick(QStringLiteral("dbcCity"), QStringLiteral("Kochi"));
    m_ui.type(QStringLiteral("txtPincode"), QStringLiteral("682001"));
    // The start month picked here sets the academic year's from and to dates that step 03 checks.
    m_ui.pick(QStringLiteral("cboAcademicYearCodeStartMonth"), QStringLiteral("Jun"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    // The join through CCityCode shows that the setup points at the city row the city master just
    // created.
    QCOMPARE(rows("SELECT s.SchoolName, c.CityName, s.MonthShortName FROM SchoolMaster s "
                  "JOIN CityMaster c ON c.CityCode = s.CCityCode"),
        QStringList({ "Velmora Higher Secondary School|Kochi|Jun" }));
    // Saving the school sets the program's school flag. The forced flow then moves to the year
    // setup.
    QVERIFY(common::gblnSchoolExists);
    // Without an active year, leaving goes on to the academic-year setup.
    exitScreen();
    // With a school but no active year, leaving the setup opens the academic-year setup instead of
    // freeing the menus.
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
}

void tst_schoolyear::step03_academicYearSetup()
{
    // The year setup was opened by the school setup's exit, so it is already loaded.
    QVERIFY(use(QStringLiteral("frmMasAcademicYearSetup")));
    m_ui.click(QStringLiteral("cmdNew"));
    // Only the start year is typed. The Tab moves focus away so the screen can fill the rest of
    // the year from it.
    m_ui.type(QStringLiteral("txtAcademicYearFrom"), QStringLiteral("2026"));
    // The key goes to the line edit itself. settle then lets the focus-out handling finish before
    // the status is picked.
    QTest::keyClick(m_ui.child<QLineEdit>(QStringLiteral("txtAcademicYearFrom")), Qt::Key_Tab);
    settle();
    // YES makes this year the active one, stored as Y. Step 21 saves its next year with NO, so
    // that one stays inactive.
    m_ui.pick(QStringLiteral("cbostatus"), QStringLiteral("YES"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Academic Year Saved"));
    // The end year is the start year plus one. The dates run from the first day of the start month
    // picked in step 02 to the day before that month a year later.
    QCOMPARE(rows("SELECT AcademicYearCode, YearFrom, YearTo, FromDate, ToDate, Status "
                  "FROM AcademicYearSetup"),
        QStringList({ "1|2026|2027|2026-06-01|2027-05-31|Y" }));
    // The first year gets code 1, and every later query filters on AcademicYearCode = 1.
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(main()->statusPanelText(1), QStringLiteral("Academic Year : 2026-2027"));
    exitScreen();
    // Leaving the year setup forces no further screen, and the Tools menu appears.
    QVERIFY(!screenkit::IsChildFormOpen());
    // The Tools menu is the one hidden in step 01 while the setup was forced.
    QVERIFY(main()->menuItem(QStringLiteral("mnuToolsMenu"))->isVisible());
    // The first session still offers only the user administration.
    QVERIFY(main()->menuItem(QStringLiteral("mnufrmUtilUserMaster"))->isEnabled());
}

void tst_schoolyear::step04_userAndPrivileges()
{
    // The user is created on the user master first. The privileges screen can only pick from users
    // that exist.
    QVERIFY(openFromMenu(QStringLiteral("frmUtilUserMaster")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.type(QStringLiteral("txtName"), QStringLiteral("Asha Menon"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(count("SELECT count(*) FROM UserMaster WHERE UserName = 'Asha Menon'"), 1);
    exitScreen();

    // The privileges screen ties a login ID and password to the user picked by name.
    QVERIFY(openFromMenu(QStringLiteral("frmUtilUserPrivileges")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcUserName"), QStringLiteral("Asha Menon"));
    // Leaving the user combo lets the screen load that user before the login fields are typed.
    leave(QStringLiteral("dbcUserName"));
    m_ui.type(QStringLiteral("txtLoginID"), QStringLiteral("asha"));
    m_ui.type(QStringLiteral("txtPassword"), QStringLiteral("Exam2026"));
    m_ui.type(QStringLiteral("txtRePassword"), QStringLiteral("Exam2026"));
    // NO saves the login as not blocked, checked below as Block = 'N'.
    m_ui.pick(QStringLiteral("cboBlocked"), QStringLiteral("NO"));
    // The number of days given with the login is what step 06 calls her allowance of working days.
    m_ui.type(QStringLiteral("txtDays"), QStringLiteral("365"));
    // Every right of the four groups.
    auto *tree = m_ui.child<QTreeWidget>(QStringLiteral("tvwDisplay"));
    // Checking each top-level node of the rights tree selects its whole group. The detail count
    // below proves every right under them was saved.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(
        count("SELECT count(*) FROM UserPrivilegeMaster WHERE LoginId = 'asha' AND Block = 'N'"),
        1);
    // One detail row per right in the catalogue, because every group was checked.
    QCOMPARE(
        count("SELECT count(*) FROM UserPrivilegeDetails"), security::RightsCatalogue().size());
    exitScreen();
    // The session ends here, so step 05 is a real new start that reads the saved login.
    closeProgram();
}

// ---- The office at work ------------------------------------------------------------------

void tst_schoolyear::step05_loginAsTheNewUser()
{
    // The login ID and the password are typed in a different letter case from the one saved in
    // step 04, and the login is expected to succeed.
    QVERIFY(login(QStringLiteral("ASHA"), QStringLiteral("exam2026")));
    // The user name comes from the user master row linked to the login.
    QCOMPARE(common::gstrUserName, QStringLiteral("Asha Menon"));
    QVERIFY(common::gblnSchoolExists && common::gblnYearExists);
    // School and year both exist now, so no setup screen is forced at this start.
    QVERIFY(!screenkit::IsChildFormOpen()); // nothing forced any more
    QCOMPARE(main()->statusPanelText(2), QStringLiteral("User Name : Asha Menon  "));
    // The application date is still the installation's first date. Step 06 moves it forward.
    QCOMPARE(main()->statusPanelText(3), QStringLiteral("Application Date : 01/Jun/2026"));
    // Every screen she holds the open right of is on the menu, save those
    // that are built elsewhere.
    const QSet<QString> unbuilt = { "mnufrmclassdivisionsubjectavg", "mnufrmdivisionsubjectexamavg",
        "mnufrmstudentexamavg", "mnufrmstudentyearlyexamavg" };
    // Collects the names of enabled-expected items that are disabled, so a failure lists every one
    // of them at once.
    QStringList disabled;
    for (const QString &item : main()->menuItemNames()) {
        // Items with no form of their own, and the four listed in unbuilt, are skipped. Every
        // other item must be enabled, because step 04 granted every right.
        if (unbuilt.contains(item) || shell::mdiScorelens::formOfMenuItem(item).isEmpty())
            continue;
        if (!main()->menuItem(item)->isEnabled())
            disabled << item;
    }
    // An empty list means every screen she holds rights to can be opened from the menu.
    QCOMPARE(disabled, QStringList());
}

void tst_schoolyear::step06_workingDateCalendar()
{
    // The date setup adds working days one at a time, each after a confirmation.
    QVERIFY(openFromMenu(QStringLiteral("frmUtilApplicationDateSetup")));
    // One pass per day up to kWorkingDate, seven passes in all. Each click asks a question, so the
    // Yes is queued first.
    for (QDate day = QDate(2026, 6, 2); day <= kWorkingDate; day = day.addDays(1)) {
        answer(platform::MsgAnswer::Yes);
        m_ui.click(QStringLiteral("cmdAddOneDay"));
        QCOMPARE(lastText(), QStringLiteral("Application Date Added"));
    }
    // Eight rows: the first application date plus the seven days added in the loop.
    QCOMPARE(count("SELECT count(*) FROM ApplicationDate"), 8);
    QCOMPARE(scalar("SELECT max(ApplicationDate) FROM ApplicationDate").toString(),
        QStringLiteral("2026-06-08"));
    QCOMPARE(common::gdtApplicationDate, kWorkingDate);
    // Seven rows carry user code 1, one for each pass of the loop.
    QCOMPARE(count("SELECT count(*) FROM ApplicationDate WHERE UserCode = 1"), 7);
    exitScreen();
    // Leaving the screen leaves no row behind in ScreenStatus.
    QCOMPARE(count("SELECT count(*) FROM ScreenStatus"), 0);

    // Her allowance of working days, given with her login, lets her go back.
    QVERIFY(openFromMenu(QStringLiteral("frmUtilApplicationDateChange")));
    // The change screen sets the date from its picker, within the allowance given with the login.
    auto *picker = m_ui.child<QDateEdit>(QStringLiteral("dtpApplicationDate"));
    // First back to an earlier day, then forward to kWorkingDate, so later steps run on the
    // working date.
    for (const QDate &day : { QDate(2026, 6, 5), kWorkingDate }) {
        picker->setDate(day);
        m_ui.click(QStringLiteral("cmdSave"));
        QCOMPARE(lastText(), QStringLiteral("Application Date Changed"));
        QCOMPARE(common::gdtApplicationDate, day);
        // The status panel shows the new date in the dd/MMM/yyyy form right after each save.
        QCOMPARE(main()->statusPanelText(3),
            QStringLiteral("Application Date : ") + day.toString(QStringLiteral("dd/MMM/yyyy")));
    }
    exitScreen();
}

void tst_schoolyear::step07_options()
{
    QVERIFY(openFromMenu(QStringLiteral("frmUtilOptions")));
    // All is stored as the option letter A, checked together with the date of birth setting below.
    m_ui.pick(QStringLiteral("cboGender"), QStringLiteral("All"));
    // Marks may carry fractions, shown with two places.
    m_ui.click(QStringLiteral("chkFractionMarks"));
    // The date is chosen through the picker's calendar popup rather than with setDate.
    auto *calendar
        = m_ui.child<QDateEdit>(QStringLiteral("DTPDateOfBirthSetting"))->calendarWidget();
    // The calendar's clicked signal is emitted directly, as a click on that day in the popup would
    // emit it.
    emit calendar->clicked(QDate(2022, 5, 31));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Settings Saved"));
    // The two values are joined in SQL, so one compare checks both.
    QCOMPARE(scalar("SELECT DateOfBirthSetting || GenderOption FROM Options").toString(),
        QStringLiteral("2022-05-31A"));
    // One click on the check box turned fractions on. Rounding stays off, stored as N.
    QCOMPARE(scalar("SELECT FractionMarks || RoundedMarks FROM Options").toString(),
        QStringLiteral("YN"));
    // The globals follow the saved options at once. Step 15's mark of 64.5 depends on fractions
    // being on.
    QVERIFY(common::gblnFractionMarks && !common::gblnRoundedMarks);
    exitScreen();
}

void tst_schoolyear::step08_codeMasters()
{
    // Exams are entered in this order: Mid Term gets exam code 1 and Annual code 2, and later
    // queries use those codes.
    QVERIFY(openFromMenu(QStringLiteral("frmexamnamemaster")));
    // Each record needs its own cmdNew. Saving then clicking New again starts the next record.
    for (const auto &[name, order] : { std::pair { "Mid Term", "1" }, { "Annual", "2" } }) {
        m_ui.click(QStringLiteral("cmdNew"));
        m_ui.type(QStringLiteral("txtExamName"), QString::fromLatin1(name));
        m_ui.type(QStringLiteral("txtExamOrder"), QString::fromLatin1(order));
        m_ui.click(QStringLiteral("cmdSave"));
        QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    }
    exitScreen();

    QVERIFY(openFromMenu(QStringLiteral("frmSubjectMaster")));
    // Subjects are saved in this order, so Mathematics, Science and English get codes 1, 2 and 3.
    // Step 15 expects subject code 3 to be English.
    for (const auto &[name, shortName] :
        { std::pair { "Mathematics", "MAT" }, { "Science", "SCI" }, { "English", "ENG" } }) {
        m_ui.click(QStringLiteral("cmdNew"));
        m_ui.type(QStringLiteral("txtSubjectName"), QString::fromLatin1(name));
        m_ui.type(QStringLiteral("txtSubjectShort"), QString::fromLatin1(shortName));
        m_ui.click(QStringLiteral("cmdSave"));
        QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    }
    exitScreen();

    // The salutations are the ones step 09 picks for the teachers.
    QVERIFY(openFromMenu(QStringLiteral("frmSalutationMaster")));
    for (const char *name : { "Mr", "Ms" }) {
        m_ui.click(QStringLiteral("cmdNew"));
        m_ui.type(QStringLiteral("txtSalutationName"), QString::fromLatin1(name));
        m_ui.click(QStringLiteral("cmdSave"));
        QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    }
    exitScreen();

    // Only rows with a code above zero are compared.
    QCOMPARE(
        rows("SELECT ExamName || ExamOrder FROM ExamMaster WHERE ExamCode > 0 ORDER BY ExamCode"),
        QStringList({ "Mid Term1", "Annual2" }));
    QCOMPARE(rows("SELECT SubjectShortName FROM SubjectMaster WHERE SubjectCode > 0 "
                  "ORDER BY SubjectCode"),
        QStringList({ "MAT", "SCI", "ENG" }));
    // Both exams carry user code 1, the same code as the added application dates.
    QCOMPARE(count("SELECT count(*) FROM ExamMaster WHERE UserCode = 1"), 2);
}

void tst_schoolyear::step09_teachers()
{
    QVERIFY(openFromMenu(QStringLiteral("frmTeacherMaster")));
    // Each teacher gets a salutation from step 08, picked by name, plus a name and a short name.
    for (const auto &[salutation, name, shortName] :
        { std::tuple { "Mr", "Anil Kumar", "AK" }, { "Ms", "Bina Joseph", "BJ" } }) {
        m_ui.click(QStringLiteral("cmdNew"));
        m_ui.pick(QStringLiteral("cboPrefix"), QString::fromLatin1(salutation));
        m_ui.type(QStringLiteral("txtTeacherName"), QString::fromLatin1(name));
        m_ui.type(QStringLiteral("txtTeacherShortName"), QString::fromLatin1(shortName));
        m_ui.click(QStringLiteral("cmdSave"));
        QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    }
    // The join shows that each teacher row points at the salutation picked for it.
    QCOMPARE(
        rows("SELECT t.TeacherName || '/' || s.SalutationName FROM TeacherMaster t JOIN "
             "SalutationMaster s ON s.SalutationCode = t.SalutationCode ORDER BY t.TeacherCode"),
        QStringList({ "Anil Kumar/Mr", "Bina Joseph/Ms" }));
    exitScreen();
}

void tst_schoolyear::step10_classesAndDivisions()
{
    QVERIFY(openFromMenu(QStringLiteral("frmMasClassSectionEntry")));
    // The guidance panel is closed first, so the entry editors can take focus.
    m_ui.click(QStringLiteral("cmdClose")); // the guidance panel
    m_ui.click(QStringLiteral("cmdNew"));
    // The highest class comes first: promotion goes up the order.
    typeEnter(QStringLiteral("txtClassName"), QStringLiteral("X"));
    // Each class is entered as name, Enter, number of divisions, Enter.
    typeEnter(QStringLiteral("txtNoOfDivisions"), QStringLiteral("2"));
    // Enter on the untouched order field takes the order the screen proposes. The saved rows show
    // X with order 1 and IX with order 2.
    enter(QStringLiteral("txtClassOrder"));
    // IX, entered second, gets ClassCode 2. Every later query on IX-A uses ClassCode = 2 AND
    // DivisionCode = 1.
    typeEnter(QStringLiteral("txtClassName"), QStringLiteral("IX"));
    typeEnter(QStringLiteral("txtNoOfDivisions"), QStringLiteral("1"));
    enter(QStringLiteral("txtClassOrder"));
    // One save stores both classes and their divisions: X with A and B, IX with A.
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    // The divisions are named A, B and so on by the screen, from the number entered for each
    // class.
    QCOMPARE(rows("SELECT m.ClassName || m.ClassOrder || '-' || d.DivisionName FROM "
                  "ClassDivisionMaster m JOIN ClassDivisionDetails d ON d.ClassCode = m.ClassCode "
                  "ORDER BY m.ClassOrder, d.DivisionCode"),
        QStringList({ "X1-A", "X1-B", "IX2-A" }));
    exitScreen();
}

void tst_schoolyear::step11_subjectAllotment()
{
    // The allotment ties subjects, teachers and marks to one class-division of the active year.
    QVERIFY(openFromMenu(QStringLiteral("frmClassSubjectTeacher")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    // Enter on the division loads IX-A, so the subject rows can start.
    enter(QStringLiteral("cboDivision"));
    // English gets a maximum of 100 but at most 90 allowed, and is not taken for rank. Step 15 and
    // the rank list depend on both settings.
    const struct
    {
        const char *subject, *teacher, *maximum, *allowed, *rank, *order;
    } allotment[] = { { "Mathematics", "Anil Kumar", "100", "100", "Yes", "1" },
        { "Science", "Bina Joseph", "100", "100", "Yes", "2" },
        { "English", "Anil Kumar", "100", "90", "No", "3" } };
    // Each row runs the chain subject, teacher, maximum, allowed, rank flag and order, each
    // committed with Enter.
    for (const auto &a : allotment) {
        chooseEnter(QStringLiteral("dbcSubject"), QString::fromLatin1(a.subject));
        chooseEnter(QStringLiteral("dbcTeacher"), QString::fromLatin1(a.teacher));
        typeEnter(QStringLiteral("txtmaximummark"), QString::fromLatin1(a.maximum));
        typeEnter(QStringLiteral("txtmaximumallowed"), QString::fromLatin1(a.allowed));
        chooseEnter(QStringLiteral("cboRankYesNo"), QString::fromLatin1(a.rank));
        typeEnter(QStringLiteral("txtOrder"), QString::fromLatin1(a.order));
    }
    // 200 is the sum of the maximum marks of the subjects taken for rank: 100 for Mathematics plus
    // 100 for Science, with English left out.
    QCOMPARE(m_ui.child<QLabel>(QStringLiteral("lblMaximumMark"))->text(), QStringLiteral("200"));
    shoot(QStringLiteral("allotment"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    // Adding 0.0 makes the engine return the marks as numbers, so both engines print 100 the same
    // way.
    QCOMPARE(
        rows("SELECT s.SubjectShortName, t.TeacherShortName, c.MaximumMark + 0.0, "
             "c.MaximumAllowed + 0.0, c.TakenForRank, "
             "c.SlNo FROM ClassSubjectTeacher c JOIN SubjectMaster s ON s.SubjectCode = "
             "c.SubjectCode JOIN TeacherMaster t ON t.TeacherCode = c.TeacherCode WHERE "
             "c.AcademicYearCode = 1 AND c.ClassCode = 2 AND c.DivisionCode = 1 ORDER BY c.SlNo"),
        QStringList({ "MAT|AK|100|100|Yes|1", "SCI|BJ|100|100|Yes|2", "ENG|AK|100|90|No|3" }));
    exitScreen();
}

namespace {
// One student of the register, with the admission data used in steps 12 and 13 and the Mid Term
// marks typed in step 15.
struct Student
{
    const char *name;
    const char *number; // the school's admission number
    const char *optional; // the number every screen shows
    const char *sex;
    // Marks are in subject-code order. A negative value makes step 15 enter 0 and mark the student
    // absent.
    double marks[3]; // Mathematics, Science, English
};
// A mark of -1 is an absence.
const Student kStudents[] = { { "Anu Thomas", "501", "S-101", "Female", { 95, 91, 88 } },
    { "Bala Krishnan", "502", "S-102", "Male", { 70, 64.5, -1 } },
    { "Chitra Nair", "503", "S-103", "Female", { 55, 30, 45 } },
    { "Dev Menon", "504", "S-104", "Male", { 80, 75, 72 } } };
} // namespace

void tst_schoolyear::step12_studentRegister()
{
    // The student form's date pickers open on kWorkingDate, set in step 06.
    QVERIFY(openFromMenu(QStringLiteral("frmMasStudentMaster")));
    // The pickers start on the working date.
    QCOMPARE(m_ui.child<QDateEdit>(QStringLiteral("dtpAdmissiondate"))->date(), kWorkingDate);
    // Students are saved in array order, so they get student codes 1 to 4 in that order.
    for (const Student &s : kStudents) {
        // Cleared before each student, so texts() holds only that save's messages, which must be
        // exactly one Record Saved.
        messages().clear();
        m_ui.click(QStringLiteral("cmdNew"));
        m_ui.type(QStringLiteral("txtAdmissionNumber"), QString::fromLatin1(s.number));
        m_ui.type(QStringLiteral("txtOptionalAdmissionNo"), QString::fromLatin1(s.optional));
        // Every admission date is set explicitly instead of keeping the working date the picker
        // opened with.
        m_ui.child<QDateEdit>(QStringLiteral("dtpAdmissiondate"))->setDate(QDate(2026, 6, 3));
        m_ui.type(QStringLiteral("txtstudentName"), QString::fromLatin1(s.name));
        m_ui.pick(QStringLiteral("cboSex"), QString::fromLatin1(s.sex));
        m_ui.type(QStringLiteral("txtAddress1"), QStringLiteral("Temple Road"));
        m_ui.pick(QStringLiteral("dbcStateName"), QStringLiteral("Kerala"));
        m_ui.pick(QStringLiteral("dbcCity"), QStringLiteral("Kochi"));
        m_ui.type(QStringLiteral("txtPincode"), QStringLiteral("682001"));
        m_ui.child<QDateEdit>(QStringLiteral("dtpDOB"))->setDate(QDate(2012, 4, 15));
        // Focus moves to Save before the click, so the last edited field's focus-out handling runs
        // before the save.
        m_ui.child<QPushButton>(QStringLiteral("cmdSave"))->setFocus();
        settle();
        m_ui.click(QStringLiteral("cmdSave"));
        QCOMPARE(messages().texts(), QStringList({ QStringLiteral("Record Saved") }));
    }
    // Only the first row is compared in full. City code 1 is the one city from step 02, and the
    // NULL TC number shows as an empty field.
    QCOMPARE(rows("SELECT StudentName || '|' || AdmissionNo || '|' || AdmissionDate || '|' || "
                  "AcademicYearCode || '|' || CityCode || '|' || TCNo || '|' || UserCode "
                  "FROM StudentMaster ORDER BY StudentCode")
                 .first(),
        QStringLiteral("Anu Thomas|501|2026-06-03|1|1||1"));
    // All four students were saved, and no other student exists.
    QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 4);
    exitScreen();
}

void tst_schoolyear::step13_admission()
{
    QVERIFY(openFromMenu(QStringLiteral("frmMasStudentAdmissionEntry")));
    for (const Student &s : kStudents) {
        messages().clear();
        m_ui.click(QStringLiteral("cmdNew"));
        // The student is picked by the optional number. The name label must then show the matching
        // student before class and division are set.
        m_ui.pick(QStringLiteral("dbcAdmissionNo"), QString::fromLatin1(s.optional));
        // This confirms the lookup by the optional number reached the right register row.
        QCOMPARE(m_ui.child<QLabel>(QStringLiteral("lblStudentName"))->text(),
            QString::fromLatin1(s.name));
        m_ui.pick(QStringLiteral("dbcClass"), QStringLiteral("IX"));
        m_ui.pick(QStringLiteral("dbcDivision"), QStringLiteral("A"));
        m_ui.click(QStringLiteral("cmdSave"));
        QCOMPARE(messages().texts(), QStringList({ QStringLiteral("Record Saved") }));
    }
    // The rows are grouped by class, division and status and must form a single group: students 1
    // to 4 in ClassCode 2, DivisionCode 1 with status Y, shown as "21Y".
    QCOMPARE(rows("SELECT " + TestProgramFolder::joined("StudentCode")
                 + " || '|' || ClassCode || DivisionCode || Status FROM StudentClassDivision "
                   "WHERE AcademicYearCode = 1 GROUP BY ClassCode, DivisionCode, Status"),
        QStringList({ "1,2,3,4|21Y" }));
    exitScreen();
}

void tst_schoolyear::step14_gradeBands()
{
    QVERIFY(openFromMenu(QStringLiteral("frmClassRankSetup")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcExam"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    // Enter after the class and after the division loads the setup for Mid Term in IX-A.
    enter(QStringLiteral("cboClass"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    enter(QStringLiteral("cboDivision"));
    // Each band asks its average of the total and of every subject; the
    // second band's value is the pass mark.
    for (const auto &[total, subject, grade] : { std::tuple { "90", "90", "A" },
             { "60", "60", "B" }, { "35", "35", "C" }, { "0", "0", "D" } }) {
        // Each band commits the total average, the subject average and the grade with Enter. The
        // four bands run from 90 down to 0.
        typeEnter(QStringLiteral("Txttotalaverage"), QString::fromLatin1(total));
        typeEnter(QStringLiteral("txtsubjectaverage"), QString::fromLatin1(subject));
        typeEnter(QStringLiteral("Txtgrade"), QString::fromLatin1(grade));
    }
    // The four bands become four RankMaster rows, with Status numbering them 1 to 4 in entry
    // order.
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    // Marks are read as numbers: each engine writes a mark as text its own way.
    QCOMPARE(rows("SELECT TotalAverage, Grade, Status FROM RankMaster WHERE "
                  "AcademicYearCode = 1 AND ExamCode = 1 AND ClassCode = 2 AND DivisionCode = 1 "
                  "ORDER BY Status"),
        QStringList({ "90|A|1", "60|B|2", "35|C|3", "0|D|4" }));
    exitScreen();
}

void tst_schoolyear::step15_markEntry()
{
    QVERIFY(openFromMenu(QStringLiteral("frmexammarkentry")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcExam"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    const QStringList subjects = { "Mathematics", "Science", "English" };
    for (int k = 0; k < subjects.size(); ++k) {
        // Each subject is picked and then left into the grid, which loads the students of IX-A for
        // that subject.
        m_ui.pick(QStringLiteral("dbcSubject"), subjects.at(k));
        // Focus moves into the grid, which is what makes the screen fill the student rows.
        leave(QStringLiteral("dbcSubject"), QStringLiteral("msgDetails"));
        // The students of the class-division, each with the optional number.
        const QStringList shown = column(QStringLiteral("msgDetails"), 1);
        // Only the first four rows are compared, because the grid keeps a trailing empty row.
        QCOMPARE(shown.mid(0, 4),
            QStringList({ "Anu Thomas(S-101)", "Bala Krishnan(S-102)", "Chitra Nair(S-103)",
                "Dev Menon(S-104)" }));
        // Before the English marks, 95 is typed without Enter. It is above the allowed 90 of step
        // 11, so the message appears and the first student's mark cell stays 0.
        if (subjects.at(k) == QLatin1String("English")) {
            // The allotment allows at most 90 of the 100 in English.
            QTest::keyClicks(
                m_ui.child<QLineEdit>(QStringLiteral("txtmarkobtained")), QStringLiteral("95"));
            settle();
            // The limit is checked while typing; no Enter was pressed.
            QCOMPARE(lastText(),
                QStringLiteral("Entered Mark Should Not Exceed Maximum Allowed Mark : 90"));
            // The rejected 95 never reached the grid. typeEnter below clears the editor before the
            // first real mark.
            QCOMPARE(cell(QStringLiteral("msgDetails"), 0, 2), QStringLiteral("0"));
        }
        // Marks are typed in student order, and each Enter moves to the next student. The 64.5
        // works because step 07 allowed fractions.
        for (const Student &s : kStudents) {
            // A negative mark in kStudents marks an absence.
            if (s.marks[k] >= 0) {
                typeEnter(QStringLiteral("txtmarkobtained"), QString::number(s.marks[k]));
                continue;
            }
            // A mark of 0 is followed by present or absent.
            typeEnter(QStringLiteral("txtmarkobtained"), QStringLiteral("0"));
            // The present or absent choice only shows after a mark of 0 has been entered.
            QVERIFY(m_ui.child<QWidget>(QStringLiteral("cboPresentAbsent"))->isVisible());
            chooseEnter(QStringLiteral("cboPresentAbsent"), QStringLiteral("Absent"));
        }
        // The picture is taken after the first subject, while the grid still shows its marks.
        if (k == 0)
            shoot(QStringLiteral("markentry"));
        // After each save the screen asks whether to go on with the same exam, class and division.
        // Yes keeps it for the next subject, and No after English ends the entry.
        answer(k + 1 < subjects.size() ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);
        m_ui.click(QStringLiteral("cmdSave"));
        // Only the last two messages are compared, because messages from the earlier subjects are
        // still in the list.
        QCOMPARE(messages().texts().mid(messages().texts().size() - 2),
            QStringList({ "Record Saved",
                "Do You Want To Enter Marks For The Same 'Exam-Class-Division' ?" }));
    }
    // 4 students by 3 subjects make 12 marks. 11 are present and one is absent: student 2 in
    // subject 3, as the next query shows.
    QCOMPARE(
        count("SELECT count(*) FROM MarkMaster WHERE AcademicYearCode = 1 AND ExamCode = 1 "
              "AND ClassCode = 2 AND DivisionCode = 1 AND LeaveOrPresent = 'P' AND UserCode = 1"),
        11);
    // The absence is stored as mark 0 with LeaveOrPresent A.
    QCOMPARE(rows("SELECT StudentCode, SubjectCode, Mark, LeaveOrPresent "
                  "FROM MarkMaster WHERE LeaveOrPresent <> 'P'"),
        QStringList({ "2|3|0|A" }));
    // Each mark carries the teacher allotted to its subject in step 11: AK, BJ and AK again.
    QCOMPARE(
        rows("SELECT m.Mark, t.TeacherShortName FROM MarkMaster m JOIN TeacherMaster t "
             "ON t.TeacherCode = m.TeacherCode WHERE m.StudentCode = 1 ORDER BY m.SubjectCode"),
        QStringList({ "95|AK", "91|BJ", "88|AK" }));
    exitScreen();
}

// The masters refuse to delete what the allotment and the marks use.
void tst_schoolyear::step15b_mastersInUseStay()
{
    // Three masters whose records step 11 or 15 uses. A column of -1 selects the path without a
    // grid click, taken for the teacher master.
    const struct
    {
        const char *form;
        int column;
        const char *name;
        const char *table;
    } inUse[] = { { "frmexamnamemaster", 0, "Mid Term", "ExamMaster" },
        { "frmSubjectMaster", 0, "Science", "SubjectMaster" },
        { "frmTeacherMaster", -1, "Bina Joseph", "TeacherMaster" } };
    // Every master must refuse the delete and keep its row count.
    for (const auto &m : inUse) {
        QVERIFY(openFromMenu(QString::fromLatin1(m.form)));
        const int before
            = count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(m.table)));
        // findChild returns null when the screen has no dgdDetails grid. The teacher branch below
        // is then taken as well.
        auto *grid = m_ui.screen()->findChild<QTableView *>(QStringLiteral("dgdDetails"));
        // The record is found by its display text in the given grid column. Its row number comes
        // from that column's list.
        if (grid && m.column >= 0) {
            const int row = column(QStringLiteral("dgdDetails"), m.column)
                                .indexOf(QString::fromLatin1(m.name));
            QVERIFY2(row >= 0, m.name);
            // Clicking the row asks whether to edit or delete. The Yes is queued before the click
            // that raises the question.
            answer(platform::MsgAnswer::Yes);
            clickCell(QStringLiteral("dgdDetails"), row, m.column);
            QCOMPARE(lastText(), QStringLiteral("Do You Want To Edit/Delete ?"));
        } else {
            // The teacher is brought in as the teacher search hands one over.
            auto *teacher = qobject_cast<masters::frmTeacherMaster *>(m_ui.screen());
            QVERIFY(teacher);
            // Sets the old teacher code and calls LoadData directly, the way the teacher search
            // hands a teacher over.
            teacher->intOldTeacherCode = scalar(
                "SELECT TeacherCode FROM TeacherMaster WHERE TeacherName = :n",
                vals({ { "n", m.name } })).toInt();
            // LoadData fills the form from intOldTeacherCode, so the field must be set first.
            teacher->LoadData();
            settle();
        }
        // The delete first asks for confirmation, answered Yes. The refusal text then comes from
        // the check for use by other screens.
        answer(platform::MsgAnswer::Yes);
        m_ui.click(QStringLiteral("cmdDelete"));
        // The refusal message is the program's shared text for records used elsewhere.
        QCOMPARE(lastText(), QString::fromLatin1(common::kUsedByOtherScreens));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(m.table))),
            before);
        // Cancel drops the loaded record before the exit, so exitScreen is not stopped by an open
        // edit.
        m_ui.click(QStringLiteral("cmdCancel"));
        exitScreen();
    }
    // The marks are untouched: still the 12 rows of step 15.
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 12);
}

void tst_schoolyear::step16_rankList()
{
    QVERIFY(openFromMenu(QStringLiteral("frmRankCalculation")));
    m_ui.pick(QStringLiteral("Cboexamname"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    // Only ticked divisions are ranked. "A" matches the end of the division item's text.
    tickItem(QStringLiteral("Lstdivision"), QStringLiteral("A"));
    // cmdUpdate computes the list on screen without any message. Saving is a separate action
    // below.
    m_ui.click(QStringLiteral("cmdUpdate"));
    // The list is built without any message, not even a warning about the absence.
    QCOMPARE(messages().texts(), QStringList());
    // In rank order: totals of the subjects taken for rank (of 200), averages in
    // per cent; Chitra's 30 in Science is below the pass mark: no rank.
    const QString grid = QStringLiteral("msgDisplayDetails");
    // Rows 1 to 4 hold the students in rank order. Columns 0 and 1 are name and number, and 9 to
    // 12 are total, average, rank and grade.
    QStringList shown;
    // Worked: 95+91 = 186, which is 93.00 of 200. 80+75 = 155, 77.50. 70+64.5 = 134.5, 67.25.
    // 55+30 = 85, 42.50, with no rank and grade D, because Science falls below the subject mark of
    // 35.
    for (int r = 1; r <= 4; ++r)
        shown << QStringList({ cell(grid, r, 0), cell(grid, r, 1), cell(grid, r, 9),
                                 cell(grid, r, 10), cell(grid, r, 11), cell(grid, r, 12) })
                     .join(QLatin1Char('|'));
    // Bala was absent in English, which is not taken for rank: ranked all the same.
    // The subject averages under the list, in the "0.00" display format: Science's
    // 65.125 shows as 65.13.
    QCOMPARE(
        gridRow(grid, 6).mid(0, 7), QStringList({ "Average", "", "", "", "", "75.00", "65.13" }));
    // Row 3 shows the absent student's English as A, with the total in the next column.
    QCOMPARE(cell(grid, 3, 0) + cell(grid, 3, 7) + cell(grid, 3, 8),
        QStringLiteral("Bala KrishnanA134.5"));
    // English is not taken for rank, so the absence there does not stop the student being ranked
    // third.
    QCOMPARE(shown,
        QStringList({ "Anu Thomas|S-101|186|93.00|1|A", "Dev Menon|S-104|155|77.50|2|B",
            "Bala Krishnan|S-102|134.5|67.25|3|B", "Chitra Nair|S-103|85|42.50||D" }));
    shoot(QStringLiteral("ranklist"));

    // The grade summary counts the bands of the grade setup.
    m_ui.click(QStringLiteral("cmdTotalDetails"));
    // The summary grid's three columns are read row by row. Headings and blank rows come out as
    // bars with empty fields.
    QStringList summary;
    for (int r = 0; r < m_ui.child<QTableWidget>(QStringLiteral("msgGrade"))->rowCount(); ++r)
        summary << QStringList(
            { cell(QStringLiteral("msgGrade"), r, 0), cell(QStringLiteral("msgGrade"), r, 1),
                cell(QStringLiteral("msgGrade"), r, 2) })
                       .join(QLatin1Char('|'));
    // The grades counted from the list: A 1, B 2, C 0, D 1, totalling 4. The full mark for IX A is
    // the same 200 as in step 11.
    QCOMPARE(summary,
        QStringList({ "TOTAL STRENGTH|4|", "No. Of 'A' Grades||1", "No. Of 'B' Grades||2",
            "No. Of 'C' Grades||0", "No. Of 'D' Grades||1", "||", "TOTAL||4", "ABSENTEE||0", "||4",
            "Full Mark For IX  A|200|", "||" }));
    m_ui.click(QStringLiteral("cmdClose"));

    // Save stores the list in TempRankTotal. The export then hands exactly one workbook to the
    // recording writer.
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    // The count is taken before the export, because earlier workbooks stay in the list.
    const int before = int(m_writer.workbooks.size());
    m_ui.click(QStringLiteral("cmdExport"));
    QCOMPARE(m_writer.workbooks.size(), before + 1);
    QVERIFY2(lastSheetText().contains(QStringLiteral("Velmora Higher Secondary School"))
            && lastSheetText().contains(QStringLiteral("Chitra Nair")),
        qPrintable(lastSheetText()));
    // By student code, the stored totals, ranks and grades match the screen. Student 3, without a
    // rank on screen, is stored with the rank value shown and grade D.
    QCOMPARE(rows("SELECT StudentCode, Total, Rank, Grade FROM TempRankTotal "
                  "WHERE AcademicYearCode = 1 AND ExamCode = 1 ORDER BY StudentCode"),
        QStringList({ "1|186|1|A", "2|134.5|3|B", "3|85|999999999|D", "4|155|2|B" }));
    exitScreen();
}

// A re-valuation raises Chitra's Science from a failing 30 to 40: the
// corrected set replaces the old one and the next rank list ranks her.
void tst_schoolyear::step16b_correctedMarkReachesTheRankList()
{
    // The same mark entry as in step 15, now used to correct one student's marks.
    QVERIFY(openFromMenu(QStringLiteral("frmexammarkentry")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcExam"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    // Switching to entry by student changes the grid to one row per subject for the chosen
    // student.
    m_ui.child<QRadioButton>(QStringLiteral("Optstudent"))->click();
    settle();
    // The Yes queued here answers the question raised when the student is picked or left.
    answer(platform::MsgAnswer::Yes);
    // Students appear by name with their optional number, as in step 15.
    m_ui.pick(QStringLiteral("dbcStudent"), QStringLiteral("Chitra Nair(S-103)"));
    leave(QStringLiteral("dbcStudent"), QStringLiteral("msgDetails"));
    QCOMPARE(column(QStringLiteral("msgDetails"), 1).mid(0, 3),
        QStringList({ "Mathematics", "Science", "English" }));
    // The stored marks 55, 30 and 45, followed by the grid's trailing empty row.
    QCOMPARE(column(QStringLiteral("msgDetails"), 2), QStringList({ "55", "30", "45", "" }));
    // Edit must come before the cell click. The Science row is row 1 and the mark is column 2.
    m_ui.click(QStringLiteral("cmdEdit"));
    // Clicking the mark cell puts its value into the mark editor for changing.
    clickCell(QStringLiteral("msgDetails"), 1, 2);
    typeEnter(QStringLiteral("txtmarkobtained"), QStringLiteral("40"));
    m_ui.click(QStringLiteral("cmdSave"));
    // A change of existing marks reports Record Updated, not Record Saved.
    QCOMPARE(lastText(), QStringLiteral("Record Updated"));
    // Only the Science mark changed, and the other two stay as they were.
    QCOMPARE(rows("SELECT Mark, LeaveOrPresent FROM MarkMaster WHERE StudentCode = 3 ORDER BY "
                  "SubjectCode"),
        QStringList({ "55|P", "40|P", "45|P" }));
    exitScreen();

    QVERIFY(openFromMenu(QStringLiteral("frmRankCalculation")));
    m_ui.pick(QStringLiteral("Cboexamname"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    tickItem(QStringLiteral("Lstdivision"), QStringLiteral("A"));
    m_ui.click(QStringLiteral("cmdUpdate"));
    const QString grid = QStringLiteral("msgDisplayDetails");
    // Worked: 55+40 = 95, which is 47.50 of 200. That is at least 35 and below 60, so the grade is
    // C, and the student is now ranked fourth.
    QCOMPARE(QStringList({ cell(grid, 4, 0), cell(grid, 4, 9), cell(grid, 4, 10), cell(grid, 4, 11),
                 cell(grid, 4, 12) }),
        QStringList({ "Chitra Nair", "95", "47.50", "4", "C" }));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    // Still four rows: saving the list again replaces the exam's ranks instead of adding a second
    // set.
    QCOMPARE(count("SELECT count(*) FROM TempRankTotal"), 4);
    QCOMPARE(rows("SELECT Total, Rank, Grade FROM TempRankTotal WHERE StudentCode = 3"),
        QStringList({ "95|4|C" }));
    exitScreen();
}

void tst_schoolyear::step17_rankCards()
{
    QVERIFY(openFromMenu(QStringLiteral("frmRankCardPrinting")));
    // The exam is ticked in a list, so several exams could be on one card.
    tickItem(QStringLiteral("Lstexamnames"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    // Every student is ticked by name. The list items end with the name.
    for (const Student &s : kStudents)
        tickItem(QStringLiteral("LstStudents"), QString::fromLatin1(s.name));
    // cmdView fills the grid without any message.
    m_ui.click(QStringLiteral("cmdView"));
    // No message at all may appear, not even one about the relieved or absent.
    QCOMPARE(messages().texts(), QStringList());
    // Marks from the mark entry, total, rank and grade as the rank list stored them.
    QCOMPARE(gridRow(QStringLiteral("msgDetails"), 1),
        QStringList({ "Mid Term", "Anu Thomas", "S-101", "IX", "A", "95.00", "91.00", "186", "93",
            "1", "A" }));
    // Row 4 holds the fourth student, with total 155, average 77.5, rank 2 and grade B from step
    // 16.
    QCOMPARE(gridRow(QStringLiteral("msgDetails"), 4).mid(1, 1), QStringList({ "Dev Menon" }));
    // The rank card shows 77.5 where the rank list showed 77.50. Each screen formats the stored
    // average its own way.
    QCOMPARE(
        gridRow(QStringLiteral("msgDetails"), 4).mid(7), QStringList({ "155", "77.5", "2", "B" }));
    // Row 3 shows the corrected 40 from step 16b and the new total of 95, rank 4 and grade C.
    QCOMPARE(gridRow(QStringLiteral("msgDetails"), 3).mid(5),
        QStringList({ "55.00", "40.00", "95", "47.5", "4", "C" }));
    // The rank cards stay open after the export. Step 18 checks that they are still loaded.
    const int before = int(m_writer.workbooks.size());
    m_ui.click(QStringLiteral("cmdExport"));
    QCOMPARE(m_writer.workbooks.size(), before + 1);
    // The workbook carries the school's heading from the school setup.
    QVERIFY2(lastSheetText().contains(QStringLiteral("Velmora Higher Secondary School")),
        qPrintable(lastSheetText()));
    // The fourth student's name reaching the sheet shows that every ticked student was exported.
    QVERIFY2(lastSheetText().contains(QStringLiteral("Dev Menon")), qPrintable(lastSheetText()));
}

void tst_schoolyear::step18_classListAndClasswiseReport()
{
    // The rank cards stay open beside the class reports.
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmRankCardPrinting")));
    // Opening another screen does not close the rank cards. Several screens can be loaded at once.
    QVERIFY(openFromMenu(QStringLiteral("frmrptClassList")));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    tickItem(QStringLiteral("Lstdivision"), QStringLiteral("A"));
    m_ui.click(QStringLiteral("cmdView"));
    QCOMPARE(messages().texts(), QStringList());
    // Names are in column 1 and the optional numbers in column 0.
    QCOMPARE(column(QStringLiteral("msgDetails"), 1).mid(0, 4),
        QStringList({ "Anu Thomas", "Bala Krishnan", "Chitra Nair", "Dev Menon" }));
    // The first row's number is the first student's S-101.
    QCOMPARE(cell(QStringLiteral("msgDetails"), 0, 0), QStringLiteral("S-101"));
    int before = int(m_writer.workbooks.size());
    m_ui.click(QStringLiteral("cmdExport"));
    QCOMPARE(m_writer.workbooks.size(), before + 1);
    QVERIFY2(lastSheetText().contains(QStringLiteral("Chitra Nair")), qPrintable(lastSheetText()));

    // The menu item is spelled with a different letter case from the form name, so it is passed
    // explicitly.
    QVERIFY(openFromMenu(QStringLiteral("frmrptClasssubjectteacher"),
        QStringLiteral("mnufrmrptClassSubjectteacher")));
    // No class or division is picked. The report covers every allotment of the active year.
    m_ui.click(QStringLiteral("cmdView"));
    QCOMPARE(messages().texts(), QStringList());
    // Only IX-A has an allotment this year: its three subjects and the closing empty row.
    QCOMPARE(m_ui.child<QTableWidget>(QStringLiteral("msgDetails"))->rowCount(), 4);
    // The first row joined with bars, so the checks do not depend on column positions.
    const QString first = gridRow(QStringLiteral("msgDetails"), 0).join(QLatin1Char('|'));
    QVERIFY2(first.contains(QStringLiteral("Mathematics"))
            && first.contains(QStringLiteral("Anil Kumar")),
        qPrintable(first));
    // The workbook count is measured again, because the class list export added one.
    before = int(m_writer.workbooks.size());
    m_ui.click(QStringLiteral("cmdExport"));
    QCOMPARE(m_writer.workbooks.size(), before + 1);
    // The sum of the maximum marks of the subjects taken for rank.
    QVERIFY2(lastSheetText().contains(QStringLiteral("200")), qPrintable(lastSheetText()));
    // The picture shows the three screens open together.
    shoot(QStringLiteral("reports"));

    // Screens close in reverse order of opening: the report first, then the class list and the
    // rank cards, each rebound with use.
    exitScreen();
    QVERIFY(use(QStringLiteral("frmrptClassList")));
    exitScreen();
    QVERIFY(use(QStringLiteral("frmRankCardPrinting")));
    exitScreen();
}

// Two report screens, one for students below the class average and one for those above it, are
// checked with the same inputs.
void tst_schoolyear::step19_classAverageLists()
{
    // clickItem scrolls an item into view and clicks its centre, so the list's selection changes
    // as a user's click would. tickItem instead sets the check state directly.
    const auto clickItem = [this](const QString &listName, const QString &text) {
        auto *list = m_ui.child<QListWidget>(listName);
        QListWidgetItem *item = listItem(listName, text);
        // Scrolling first keeps visualItemRect inside the viewport, so the click hits the item.
        list->scrollToItem(item);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        settle();
    };
    // Mathematics: 95, 70, 55 and 80 make a class average of 75; Science: 91, 64.5,
    // 40 and 75 one of 67.625, written 67.63 as the rank list writes it. The same two
    // students fall below, and the same two rise above, in both.
    for (const auto &[form, names] :
        { std::pair { QStringLiteral("frmstudentslistbelow"),
              QStringList({ "Bala Krishnan(S-102)", "Chitra Nair(S-103)" }) },
            { QStringLiteral("frmstudentslistabove"),
                QStringList({ "Anu Thomas(S-101)", "Dev Menon(S-104)" }) } }) {
        // The expected names differ between the two forms. Every other input is the same.
        QVERIFY(openFromMenu(form));
        m_ui.pick(QStringLiteral("Cboexamname"), QStringLiteral("Mid Term"));
        m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
        // The division and both subjects are selected by clicking, because these screens read the
        // selection.
        clickItem(QStringLiteral("Lstdivision"), QStringLiteral("A"));
        clickItem(QStringLiteral("Lstsubjects"), QStringLiteral("Mathematics"));
        clickItem(QStringLiteral("Lstsubjects"), QStringLiteral("Science"));
        // The class average is the measure used. setChecked changes the button without a click.
        m_ui.child<QRadioButton>(QStringLiteral("optClassAverage"))->setChecked(true);
        // The detail report type lists students by name and number, which the row filter below
        // relies on.
        m_ui.pick(QStringLiteral("cboReportType"), QStringLiteral("Detail ( With Student Name)"));
        m_ui.click(QStringLiteral("cmdView"));
        QCOMPARE(messages().texts(), QStringList());
        auto *details = m_ui.child<QTableWidget>(QStringLiteral("msgDetails"));
        QStringList listed;
        // Only rows whose second cell holds a parenthesis, the name with its number, are
        // collected. Heading and empty rows are skipped.
        for (int r = 0; r < details->rowCount(); ++r)
            if (details->item(r, 1) && details->item(r, 1)->text().contains(QLatin1Char('(')))
                listed << details->item(r, 1)->text();
        QCOMPARE(listed, names);
        auto *averages = m_ui.child<QTableWidget>(QStringLiteral("msgClassAvgDetails"));
        // Mathematics: (95+70+55+80)/4 = 75.00. Science: (91+64.5+40+75)/4 = 67.625, shown as
        // 67.63 with the corrected 40 of step 16b.
        QCOMPARE(averages->item(0, 2)->text(), QStringLiteral("75.00"));
        QCOMPARE(averages->item(1, 2)->text(), QStringLiteral("67.63"));
        // The below form is only photographed. The above form is also printed.
        if (form.endsWith(QLatin1String("below"))) {
            shoot(QStringLiteral("belowaverage"));
        } else {
            // The text report heads with the school's name and address.
            m_ui.click(QStringLiteral("cmdPrint"));
            const QStringList lines
                = readFile(QStringLiteral("Details.txt")).split(QStringLiteral("\r\n"));
            // The heading comes from the school setup of step 02.
            QCOMPARE(lines.value(0).trimmed(), QStringLiteral("Velmora Higher Secondary School"));
            QCOMPARE(lines.value(2).trimmed(), QStringLiteral("Kochi-682001"));
            // The fourth student's row shows the 80.00 in Mathematics against the class average of
            // 75.00.
            QVERIFY2(lines.join('\n').contains(QStringLiteral("|Dev Menon(S-104|80.00|75.00|")),
                qPrintable(lines.join('\n')));
        }
        exitScreen();
    }
}

void tst_schoolyear::step20_relieving()
{
    // Relieving is recorded on the student's register row, which step 21's promotion then reads.
    QVERIFY(openFromMenu(QStringLiteral("frmMasStudentRelievingMaster")));
    m_ui.click(QStringLiteral("cmdNew"));
    // The optional number is typed in lower case, and the lookup is expected to find S-103.
    m_ui.type(QStringLiteral("txtOptionalAdmissionNo"), QStringLiteral("s-103"));
    settle();
    // Moving focus to the relieving date makes the screen look the student up and fill the labels.
    m_ui.child<QWidget>(QStringLiteral("dtpRelievingDate"))->setFocus();
    settle();
    QCOMPARE(m_ui.child<QLabel>(QStringLiteral("lblStudentName"))->text(),
        QStringLiteral("Chitra Nair"));
    QCOMPARE(m_ui.child<QLabel>(QStringLiteral("lblClassName"))->text(), QStringLiteral("IX"));
    QCOMPARE(m_ui.child<QLabel>(QStringLiteral("lblDivisionName"))->text(), QStringLiteral("A"));
    // Relieving and TC dates are both set to kWorkingDate.
    m_ui.child<QDateEdit>(QStringLiteral("dtpRelievingDate"))->setDate(kWorkingDate);
    m_ui.type(QStringLiteral("txtRelievingReason"), QStringLiteral("Family moved"));
    m_ui.type(QStringLiteral("txtTCNo"), QStringLiteral("TC-1"));
    m_ui.child<QDateEdit>(QStringLiteral("dtpTCDate"))->setDate(kWorkingDate);
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(messages().texts(), QStringList({ QStringLiteral("Record Saved") }));
    // Student code 3 is the third registered student. All three values land on the register row.
    QCOMPARE(scalar("SELECT RelievingDate || '|' || TCNo || '|' || TCDate FROM StudentMaster "
                    "WHERE StudentCode = 3")
                 .toString(),
        QStringLiteral("2026-06-08|TC-1|2026-06-08"));
    exitScreen();

    // The next exam's mark entry no longer offers her.
    QVERIFY(openFromMenu(QStringLiteral("frmexammarkentry")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcExam"), QStringLiteral("Annual"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("IX"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    m_ui.pick(QStringLiteral("dbcSubject"), QStringLiteral("Mathematics"));
    leave(QStringLiteral("dbcSubject"), QStringLiteral("msgDetails"));
    // The Annual entry for IX-A lists only the three others and the trailing empty row.
    QCOMPARE(column(QStringLiteral("msgDetails"), 1),
        QStringList({ "Anu Thomas(S-101)", "Bala Krishnan(S-102)", "Dev Menon(S-104)", "" }));
    // Cancel leaves no Annual marks behind. The backup check in step 23 counts only Mid Term
    // marks.
    m_ui.click(QStringLiteral("cmdCancel"));
    exitScreen();
}

void tst_schoolyear::step21_promotionIntoNextYear()
{
    // The next academic year, not yet the active one.
    QVERIFY(openFromMenu(QStringLiteral("frmMasAcademicYearSetup")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.type(QStringLiteral("txtAcademicYearFrom"), QStringLiteral("2027"));
    QTest::keyClick(m_ui.child<QLineEdit>(QStringLiteral("txtAcademicYearFrom")), Qt::Key_Tab);
    settle();
    // NO saves the next year as inactive, so the active code stays 1.
    m_ui.pick(QStringLiteral("cbostatus"), QStringLiteral("NO"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Academic Year Saved"));
    // The new year gets code 2, but the program keeps working in year 1.
    QCOMPARE(common::gintAcademicYearCode, 1);
    exitScreen();

    // The promotion item's name differs in case from the form name.
    QVERIFY(
        openFromMenu(QStringLiteral("frmPromotionEntry"), QStringLiteral("mnufrmpromotionentry")));
    m_ui.click(QStringLiteral("cmdNew"));
    // Promote mode moves students from a class of this year into the next class of the next year.
    // The saved rows below land in ClassCode 1, X.
    m_ui.child<QRadioButton>(QStringLiteral("optpromote"))->click();
    settle();
    m_ui.pick(QStringLiteral("cbofromClass"), QStringLiteral("IX"));
    m_ui.pick(QStringLiteral("cbofromDivision"), QStringLiteral("A"));
    // Only the target division is picked. The target class comes from the class order.
    m_ui.pick(QStringLiteral("Cbotodivision"), QStringLiteral("A"));
    // The list texts are read with surrounding spaces trimmed.
    auto *from = m_ui.child<QListWidget>(QStringLiteral("lstfromlist"));
    QStringList names;
    for (int i = 0; i < from->count(); ++i)
        names << from->item(i)->text().trimmed();
    // The relieved student is not offered.
    QCOMPARE(names,
        QStringList({ "Anu Thomas - (S-101)", "Bala Krishnan - (S-102)", "Dev Menon - (S-104)" }));
    // Every offered student is checked, moved across and saved.
    for (int i = 0; i < from->count(); ++i)
        from->item(i)->setCheckState(Qt::Checked);
    settle();
    // The move button carries the checked students into the target list that Save reads.
    m_ui.click(QStringLiteral("cmdMoveFromToTo"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    // Year 2 holds students 1, 2 and 4 in X-A with status Y, shown as "11Y".
    QCOMPARE(rows("SELECT " + TestProgramFolder::joined("StudentCode")
                 + " || '|' || ClassCode || DivisionCode || Status FROM StudentClassDivision "
                   "WHERE AcademicYearCode = 2 GROUP BY ClassCode, DivisionCode, Status"),
        QStringList({ "1,2,4|11Y" }));
    // The three promoted students' year-1 rows turn to status N. The relieved student's row is not
    // among them.
    QCOMPARE(count("SELECT count(*) FROM StudentClassDivision WHERE AcademicYearCode = 1 AND "
                   "Status = 'N'"),
        3);
    exitScreen();

    // The next year's X-A takes this year's IX-A subjects.
    QVERIFY(openFromMenu(QStringLiteral("frmClassSubjectTeacherTransfer")));
    m_ui.click(QStringLiteral("cmdNew"));
    // The year names read start year, dash, end year, as saved by the year setup.
    m_ui.pick(QStringLiteral("cboFromAcademicyear"), QStringLiteral("2026 - 2027"));
    m_ui.pick(QStringLiteral("cboClassFrom"), QStringLiteral("IX"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    // The subjects of IX-A from step 11, and the trailing empty row.
    QCOMPARE(column(QStringLiteral("msgDetails"), 1),
        QStringList({ "Mathematics", "Science", "English", "" }));
    // The target is X-A of year 2, the class the students were promoted into.
    m_ui.pick(QStringLiteral("cboAcademicYearTo"), QStringLiteral("2027 - 2028"));
    m_ui.pick(QStringLiteral("cboClassTo"), QStringLiteral("X"));
    m_ui.pick(QStringLiteral("cboDivisionTo"), QStringLiteral("A"));
    leave(QStringLiteral("cboDivisionTo"), QStringLiteral("cmdCancel"));
    // Transfer copies the subject rows on screen. Save then writes them, and No answers the
    // question whether to copy to another class.
    m_ui.click(QStringLiteral("cmdTransfer"));
    // The No is queued between the two clicks, because only Save asks the question.
    answer(platform::MsgAnswer::No);
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(messages().texts().mid(messages().texts().size() - 2),
        QStringList({ "'Classwise Subject-Teacher-Mark Entry' Copied",
            "Do You Want To Copy This Setup To Any Other Class ?" }));
    // The three subject rows of IX-A now exist for X-A in year 2.
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE AcademicYearCode = 2 AND "
                   "ClassCode = 1 AND DivisionCode = 1"),
        3);
    exitScreen();

    // And this year's grade bands of the Mid Term.
    QVERIFY(openFromMenu(QStringLiteral("frmClassRankTransferSetup")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("cboFromAcademicyear"), QStringLiteral("2026 - 2027"));
    m_ui.pick(QStringLiteral("dbcExamFrom"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboFromClass"), QStringLiteral("IX"));
    // Each leave lets the screen load the next combo's values before they are picked.
    leave(QStringLiteral("cboFromClass"), QStringLiteral("cboFromDivision"));
    m_ui.pick(QStringLiteral("cboFromDivision"), QStringLiteral("A"));
    leave(QStringLiteral("cboFromDivision"), QStringLiteral("cboToAcademicYear"));
    m_ui.pick(QStringLiteral("cboToAcademicYear"), QStringLiteral("2027 - 2028"));
    m_ui.pick(QStringLiteral("dbcExamTo"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboToClass"), QStringLiteral("X"));
    // Item 0 of the division list is division A of X.
    m_ui.child<QListWidget>(QStringLiteral("lstDivision"))->item(0)->setCheckState(Qt::Checked);
    settle();
    // As with the subjects, Transfer copies on screen, and Save writes and then asks whether to
    // copy again.
    m_ui.click(QStringLiteral("cmdTransfer"));
    answer(platform::MsgAnswer::No);
    m_ui.click(QStringLiteral("cmdSave"));
    // Only the closing question is compared as the last text.
    QCOMPARE(lastText(), QStringLiteral("Do You Want To Copy This Setup To Any Other Class ?"));
    // The four bands of step 14 now exist for Mid Term of X-A in year 2.
    QCOMPARE(rows("SELECT TotalAverage, Grade FROM RankMaster WHERE AcademicYearCode = 2 "
                  "AND ExamCode = 1 AND ClassCode = 1 AND DivisionCode = 1 ORDER BY Status"),
        QStringList({ "90|A", "60|B", "35|C", "0|D" }));
    exitScreen();
}

void tst_schoolyear::step22_nextYearReadsThePromotion()
{
    // Changing the active year uses its own screen, not the year setup.
    QVERIFY(openFromMenu(QStringLiteral("frmMasAcademicYearChange")));
    m_ui.type(QStringLiteral("txtAcademicYearFrom"), QStringLiteral("2027"));
    // Tab after the year makes the screen find the year before Save.
    QTest::keyClick(m_ui.child<QLineEdit>(QStringLiteral("txtAcademicYearFrom")), Qt::Key_Tab);
    settle();
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Academic Year Changed"));
    // Year 2 is now active for every screen that opens after this.
    QCOMPARE(common::gintAcademicYearCode, 2);
    // The status panel follows the change at once.
    QVERIFY(main()->statusPanelText(1).contains(QStringLiteral("2027")));
    exitScreen();

    // The class list of the new year is the promoted class.
    QVERIFY(openFromMenu(QStringLiteral("frmrptClassList")));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("X"));
    tickItem(QStringLiteral("Lstdivision"), QStringLiteral("A"));
    // Cleared so texts() covers only the view of year 2's class list.
    messages().clear();
    m_ui.click(QStringLiteral("cmdView"));
    QCOMPARE(messages().texts(), QStringList());
    // The promoted students in X-A, and the trailing empty row.
    QCOMPARE(column(QStringLiteral("msgDetails"), 1),
        QStringList({ "Anu Thomas", "Bala Krishnan", "Dev Menon", "" }));
    exitScreen();

    // Its mark entry offers the promoted students with the copied subjects.
    QVERIFY(openFromMenu(QStringLiteral("frmexammarkentry")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcExam"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("X"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    m_ui.pick(QStringLiteral("dbcSubject"), QStringLiteral("English"));
    leave(QStringLiteral("dbcSubject"), QStringLiteral("msgDetails"));
    // The promoted students with the English row copied from IX-A.
    QCOMPARE(column(QStringLiteral("msgDetails"), 1),
        QStringList({ "Anu Thomas(S-101)", "Bala Krishnan(S-102)", "Dev Menon(S-104)", "" }));
    // The allowed 90 for English came across with the copied allotment.
    QCOMPARE(
        m_ui.child<QLineEdit>(QStringLiteral("txtmaximumallowed"))->text(), QStringLiteral("90"));
    // Cancel, then a new entry for Mathematics in the same class.
    m_ui.click(QStringLiteral("cmdCancel"));
    // Mathematics marks of the new class.
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.pick(QStringLiteral("dbcExam"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("X"));
    m_ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    m_ui.pick(QStringLiteral("dbcSubject"), QStringLiteral("Mathematics"));
    leave(QStringLiteral("dbcSubject"), QStringLiteral("msgDetails"));
    // One mark per student in list order, each committed with Enter.
    for (const char *mark : { "88", "77", "66" })
        typeEnter(QStringLiteral("txtmarkobtained"), QString::fromLatin1(mark));
    // No to the question whether to go on, so the entry stops after this subject.
    answer(platform::MsgAnswer::No);
    m_ui.click(QStringLiteral("cmdSave"));
    // Three Mathematics marks in year 2. With the 12 of year 1 that makes the 15 counted in step
    // 23.
    QCOMPARE(
        count("SELECT count(*) FROM MarkMaster WHERE AcademicYearCode = 2 AND ClassCode = 1"), 3);
    exitScreen();

    QVERIFY(openFromMenu(QStringLiteral("frmRankCalculation")));
    m_ui.pick(QStringLiteral("Cboexamname"), QStringLiteral("Mid Term"));
    m_ui.pick(QStringLiteral("cboClass"), QStringLiteral("X"));
    // X-A has its admissions, the copied subjects and the copied bands; only
    // the marks of its other subjects are still to come. X-B has nobody.
    auto *divisions = m_ui.child<QListWidget>(QStringLiteral("Lstdivision"));
    // The two division items carry different leading marks before their names. X-A has its setup,
    // admissions and one subject's marks, while X-B has nobody.
    QCOMPARE(QStringList({ divisions->item(0)->text(), divisions->item(1)->text() }),
        QStringList({ "$ A", ". B" }));
    exitScreen();

    // Back to the working year.
    QVERIFY(openFromMenu(QStringLiteral("frmMasAcademicYearChange")));
    m_ui.type(QStringLiteral("txtAcademicYearFrom"), QStringLiteral("2026"));
    QTest::keyClick(m_ui.child<QLineEdit>(QStringLiteral("txtAcademicYearFrom")), Qt::Key_Tab);
    settle();
    m_ui.click(QStringLiteral("cmdSave"));
    // Back on the first year's code, so the next session starts in year 1.
    QCOMPARE(common::gintAcademicYearCode, 1);
    // Switching years leaves the application date unchanged.
    QCOMPARE(common::gdtApplicationDate, kWorkingDate);
    exitScreen();
}

void tst_schoolyear::step23_backup()
{
    // One screen does both backup and restore. A radio button chooses which one the same button
    // performs.
    QVERIFY(openFromMenu(QStringLiteral("frmUtilBackupRestore")));
    // The backup file sits in the program folder, named with the store's suffix.
    const QString target = m_folder->path(QStringLiteral("yearend") + restore::BackupSuffix());
    // The queued path answers the dialog opened by the destination button.
    m_dialogs.answers.enqueue(target);
    m_ui.click(QStringLiteral("cmdDestPath"));
    // The backup runs on the button used for both directions, here in backup mode.
    m_ui.click(QStringLiteral("cmdBackup"));
    QCOMPARE(lastText(), QStringLiteral("Database Backup Completed"));
    QVERIFY(QFileInfo::exists(target));
    // The copy holds the year's work: a SQLite file opened here; the
    // server's dump shows it once restored, below.
    if (!TestProgramFolder::onServer()) {
        // A separate named connection, so the program's own connection stays untouched.
        QSqlDatabase copy
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("yearend"));
        copy.setDatabaseName(target);
        QVERIFY(copy.open());
        QSqlQuery query(copy);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM MarkMaster")));
        QVERIFY(query.next());
        // 15 marks: the 12 of year 1 plus the 3 of year 2.
        QCOMPARE(query.value(0).toInt(), 15);
        copy.close();
    }
    // The named connection is removed whether or not it was opened.
    QSqlDatabase::removeDatabase(QStringLiteral("yearend"));
    // The backup did not close the program's connection, and the data is still readable.
    QVERIFY(common::gobjConnection().isOpen());
    QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 4);
    exitScreen();

    // A subject added after the backup goes when the backup is restored.
    QVERIFY(openFromMenu(QStringLiteral("frmSubjectMaster")));
    // A subject added after the backup, which the restore below must remove.
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.type(QStringLiteral("txtSubjectName"), QStringLiteral("Hindi"));
    m_ui.type(QStringLiteral("txtSubjectShort"), QStringLiteral("HIN"));
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(lastText(), QStringLiteral("Record Saved"));
    exitScreen();
    QVERIFY(openFromMenu(QStringLiteral("frmUtilBackupRestore")));
    // Recovery mode turns the same button into a restore from the chosen source.
    m_ui.child<QRadioButton>(QStringLiteral("optRecovery"))->click();
    // The same backup path answers the source dialog this time.
    m_dialogs.answers.enqueue(target);
    m_ui.click(QStringLiteral("cmdSourcePath"));
    // The restore asks a question, answered Yes, and then shows a notice, answered OK.
    answer(platform::MsgAnswer::Yes);
    answer(platform::MsgAnswer::OK);
    m_ui.click(QStringLiteral("cmdBackup"));
    QCOMPARE(lastText(), QStringLiteral("Database Restore Completed"));
    exitScreen();
    // The subject added after the backup is gone, and the marks are the 15 of the backup.
    QCOMPARE(count("SELECT count(*) FROM SubjectMaster WHERE SubjectName = 'Hindi'"), 0);
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 15);
    QVERIFY(openFromMenu(QStringLiteral("frmSubjectMaster")));
    // The subject grid shows only the three subjects of step 08.
    QCOMPARE(column(QStringLiteral("dgdDetails"), 0).size(), 3);
    exitScreen();
    // The session ends, so step 24 is a new program start on the restored data.
    closeProgram();
}

// The next start of the program finds the school where the office left it.
void tst_schoolyear::step24_nextMorning()
{
    // The login ID and password are typed as saved in step 04.
    QVERIFY(login(QStringLiteral("asha"), QStringLiteral("Exam2026")));
    // Year 1 is active again at start, as step 22 left it and the backup held it.
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(main()->statusPanelText(1), QStringLiteral("Academic Year : 2026-2027"));
    // The working date of step 06 survived both the restore and the restart.
    QCOMPARE(main()->statusPanelText(3), QStringLiteral("Application Date : 08/Jun/2026"));
    // Nothing is forced at this start, because school and year exist.
    QVERIFY(!screenkit::IsChildFormOpen());
    closeProgram();
}

// Creates the application object and runs initTestCase, then each step followed by cleanup, then
// cleanupTestCase.
QTEST_MAIN(tst_schoolyear)
#include "tst_schoolyear.moc"
