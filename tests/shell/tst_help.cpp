/*
 * Exercises the help screen and the about box inside the main window after a sign-in. Each test
 * calls start() first, so it begins with only the main window and an empty message log. Three
 * screens are registered as TopicForm with help topics. Pressing F1 on one sets
 * common::glngHelpTopic, which the help screen reads and clears each time it loads, while a
 * request made with help already open waits for the next load. The help screen holds the
 * mobjHelpConnection database connection only while loaded, and both screens switch the main
 * window between the pictures named by homePicture and workingPicture.
 */
#include "ShellFixture.h"

#include "shell/AboutUs.h"
#include "shell/ShellForms.h"
#include "shell/frmHelp.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

// A screen with a help topic: F1 anywhere on it opens the help screen.
class TopicForm : public screenkit::ChildForm
{
    Q_OBJECT

public:
    // A child form with a single line edit to take focus, so that a key pressed there reaches the
    // form. The topic number passed in is handed to setHelpTopic.
    TopicForm(const QString &name, long topic)
        : screenkit::ChildForm(name)
    {
        setWindowTitle(name);
        txtName = new QLineEdit(this);
        txtName->setObjectName(QStringLiteral("txtName"));
        resize(300, 100);
        setHelpTopic(topic);
    }
    // Created with the form as its parent, so the form deletes it.
    QLineEdit *txtName;
};

// True while any top-level widget is a shell::frmtest. The about box's closing is waited on
// through this.
bool closingWindowOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<shell::frmtest *>(w))
            return true;
    return false;
}

// The help screen and the about box, opened from the main window's menus
// and by F1 on a screen.
class tst_help : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void menu_opensWithoutTopic_treeUnderHeadings();
    void f1_showsTopic_andClearsRequest();
    void f1_whileOpen_keepsTopic_untilNextLoad();
    void topicWithoutRow_showsNothing();
    void tree_doubleClickAndEnter_onTopicsOnly();
    void keys_swallowed_textNeverKeepsFocus();
    void exit_noQuestion_closesConnection();
    void frameClose_isRefusedSilently();
    void missingHelpFile_isReported_screenDoesNotOpen();

    void about_opensFramelessAndPlays();
    void about_secondClick_doesNotRestart();
    void about_otherArguments_keepItOpen();
    void about_quit_closesThroughClosingWindow();
    void about_esc_pressesClose();

    void screens_grab();

private:
    shell::mdiScorelens *start();
    shell::frmHelp *help() const
    {
        return qobject_cast<shell::frmHelp *>(screenkit::LoadedForm(QStringLiteral("frmHelp")));
    }
    shell::AboutUs *about() const
    {
        return qobject_cast<shell::AboutUs *>(screenkit::LoadedForm(QStringLiteral("AboutUs")));
    }
    void pressF1(TopicForm *form);
    QTreeWidgetItem *findTopic(const QString &text) const;
    QString homePicture(shell::mdiScorelens *main) const;
    QString workingPicture(shell::mdiScorelens *main) const;

    std::unique_ptr<ShellEnvironment> m_env;
};

void tst_help::initTestCase()
{
    shell::RegisterShellForms();
    // Registered after the shell forms, under three screen names. The tests expect topic 2 to show
    // City Master, 4 to show Class & Section Details, and 9 to show Teacher Master.
    screenkit::RegisterForm(QStringLiteral("frmMasCityMaster"),
        [] { return new TopicForm(QStringLiteral("frmMasCityMaster"), 2); });
    screenkit::RegisterForm(QStringLiteral("frmMasClassSectionEntry"),
        [] { return new TopicForm(QStringLiteral("frmMasClassSectionEntry"), 4); });
    screenkit::RegisterForm(QStringLiteral("frmTeacherMaster"),
        [] { return new TopicForm(QStringLiteral("frmTeacherMaster"), 9); });
}

void tst_help::cleanup()
{
    if (!m_env)
        return;
    const int unscripted = m_env->messages().unscriptedQuestions();
    m_env.reset();
    QCOMPARE(unscripted, 0);
    // Destroying the environment must also have removed the help connection, whatever the test
    // left open.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("mobjHelpConnection")));
}

shell::mdiScorelens *tst_help::start()
{
    m_env = std::make_unique<ShellEnvironment>();
    // Any ID and password are taken here. The screens opened at sign-in are then unloaded and
    // deleted, and the message log is cleared, so shown() counts only this test's messages.
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env->messages().clear();
    return main;
}

void tst_help::pressF1(TopicForm *form)
{
    // Focus goes to the line edit first so the key is delivered inside the form. processEvents
    // then lets the help screen open before the caller looks for it.
    form->txtName->setFocus();
    QTest::keyClick(form->txtName, Qt::Key_F1);
    QApplication::processEvents();
}

QTreeWidgetItem *tst_help::findTopic(const QString &text) const
{
    // Searches the headings and their topics for an exact match and returns the first one found,
    // or null.
    const QList<QTreeWidgetItem *> found
        = help()->tvwDisplay->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QString tst_help::homePicture(shell::mdiScorelens *main) const
{
    // Two file names in the temporary folder, chosen by whether the main window's screen size
    // counts as small. The tests expect this picture when no screen is open.
    return common::gstrTempFolder
        + (screenkit::IsSmallScreen(main->screenSize()) ? QStringLiteral("/1003.jpg")
                                                        : QStringLiteral("/1001.jpg"));
}

QString tst_help::workingPicture(shell::mdiScorelens *main) const
{
    // The other pair, expected while a screen such as help, the about box or a topic form is open.
    return common::gstrTempFolder
        + (screenkit::IsSmallScreen(main->screenSize()) ? QStringLiteral("/1004.jpg")
                                                        : QStringLiteral("/1002.jpg"));
}

void tst_help::menu_opensWithoutTopic_treeUnderHeadings()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QAction *item = main->menuItem(QStringLiteral("mnuScorelensHelp"));
    QVERIFY(item->isEnabled());
    item->trigger();
    shell::frmHelp *screen = help();
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->windowTitle(), QStringLiteral("Scorelens - Help"));
    QCOMPARE(screen->Label1->text(), QStringLiteral("SCREEN NAME"));
    QCOMPARE(screen->lblName->text(), QString());
    QCOMPARE(screen->txtDetail->toPlainText(), QString());
    QCOMPARE(screen->cmdExit->text(), QStringLiteral("E&xit"));
    QCOMPARE(main->backgroundPicture(), workingPicture(main));

    // The tree: each heading once, in topic order, with its topics under it.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("mobjHelpConnection"), false);
    QVERIFY(db.isOpen());
    QSqlQuery rows(
        QStringLiteral("SELECT ScreenName, GroupName FROM ScorelensDetails ORDER BY Scrno"), db);
    QStringList headings;
    QList<QStringList> topics;
    // Rebuilds the expected tree from the table, where consecutive rows with the same GroupName
    // make one heading. For rows (A,G1), (B,G1), (C,G2), the headings are G1 and G2 with topics
    // [A,B] and [C]. A group that reappears later would start a new heading.
    while (rows.next()) {
        if (headings.isEmpty() || headings.last() != rows.value(1).toString()) {
            headings << rows.value(1).toString();
            topics << QStringList();
        }
        topics.last() << rows.value(0).toString();
    }
    // At least two headings are required, so the grouping is really exercised.
    QVERIFY(headings.size() > 1);
    QCOMPARE(screen->tvwDisplay->topLevelItemCount(), int(headings.size()));
    int count = 0;
    for (int h = 0; h < headings.size(); ++h) {
        QTreeWidgetItem *node = screen->tvwDisplay->topLevelItem(h);
        QCOMPARE(node->text(0), headings[h]);
        QCOMPARE(node->childCount(), int(topics[h].size()));
        for (int t = 0; t < node->childCount(); ++t) {
            QCOMPARE(node->child(t)->text(0), topics[h][t]);
            QCOMPARE(node->child(t)->childCount(), 0);
            ++count;
        }
    }
    // The help file is expected to hold 36 topics in all. Opening from the menu leaves no topic
    // request behind.
    QCOMPARE(count, 36);
    QCOMPARE(common::glngHelpTopic, 0L);
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::f1_showsTopic_andClearsRequest()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasClassSectionEntry")));
    pressF1(qobject_cast<TopicForm *>(
        screenkit::LoadedForm(QStringLiteral("frmMasClassSectionEntry"))));
    shell::frmHelp *screen = help();
    QVERIFY(screen);
    // The stored name holds one "&", and the label shows one.
    QCOMPARE(screen->lblName->text(), QStringLiteral("Class & Section Details"));
    QVERIFY(!screen->lblName->buddy());
    QVERIFY(screen->txtDetail->toPlainText().startsWith(
        QStringLiteral("Keeps the classes of the school")));
    // Loading the screen consumed the request made by F1.
    QCOMPARE(common::glngHelpTopic, 0L);
    // The help screen is brought to the front in the main window.
    QCOMPARE(main->mdiArea()->activeSubWindow()->widget(), screen);
    QCOMPARE(screen->tvwDisplay->currentItem()->text(0), QStringLiteral("Class & Section Details"));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::f1_whileOpen_keepsTopic_untilNextLoad()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")));
    auto *city
        = qobject_cast<TopicForm *>(screenkit::LoadedForm(QStringLiteral("frmMasCityMaster")));
    pressF1(city);
    QCOMPARE(help()->lblName->text(), QStringLiteral("City Master"));

    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmTeacherMaster")));
    auto *teacher
        = qobject_cast<TopicForm *>(screenkit::LoadedForm(QStringLiteral("frmTeacherMaster")));
    // F1 while help is open brings it to the front but leaves its text on the first topic. Topic 9
    // stays pending in the request.
    pressF1(teacher);
    shell::frmHelp *screen = help();
    QCOMPARE(main->mdiArea()->activeSubWindow()->widget(), screen);
    QCOMPARE(screen->lblName->text(), QStringLiteral("City Master"));
    QCOMPARE(common::glngHelpTopic, 9L);

    ScreenDriver(screen).click(QStringLiteral("cmdExit"));
    // Runs the deferred deletion so that help() no longer finds the closed screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!help());
    // The next load takes the waiting topic and clears it.
    pressF1(teacher);
    QVERIFY(help());
    QCOMPARE(help()->lblName->text(), QStringLiteral("Teacher Master"));
    QCOMPARE(common::glngHelpTopic, 0L);
}

void tst_help::topicWithoutRow_showsNothing()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    // Set directly, as F1 would set it. The test expects this topic to show empty fields and no
    // message, with the request still cleared.
    common::glngHelpTopic = 36;
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmHelp")));
    QCOMPARE(help()->lblName->text(), QString());
    QCOMPARE(help()->txtDetail->toPlainText(), QString());
    QCOMPARE(common::glngHelpTopic, 0L);
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::tree_doubleClickAndEnter_onTopicsOnly()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmHelp")));
    shell::frmHelp *screen = help();
    QTreeWidget *tree = screen->tvwDisplay;

    // A heading changes nothing.
    QTreeWidgetItem *heading = tree->topLevelItem(0);
    tree->setCurrentItem(heading);
    const QRect headingRect = tree->visualItemRect(heading);
    // A double click as the user makes it: a click, then the second press.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, headingRect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, headingRect.center());
    // A heading has no text of its own, so the fields stay empty.
    QCOMPARE(screen->lblName->text(), QString());
    QCOMPARE(screen->txtDetail->toPlainText(), QString());
    tree->expandAll(); // the double click folded the heading

    // A topic shows its text, by double click ...
    QTreeWidgetItem *salutation = findTopic(QStringLiteral("Salutation Master"));
    QVERIFY(salutation);
    // Scrolled into view first, so visualItemRect gives a point inside the viewport to click.
    tree->scrollToItem(salutation);
    const QRect rect = tree->visualItemRect(salutation);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(screen->lblName->text(), QStringLiteral("Salutation Master"));
    QVERIFY(screen->txtDetail->toPlainText().contains(QStringLiteral("Mr or Mrs")));

    // ... and by Enter; typed letters move nothing.
    QTreeWidgetItem *state = findTopic(QStringLiteral("State Master"));
    tree->setFocus();
    tree->setCurrentItem(state);
    // In a tree, typed letters would normally jump to a matching item. Here the current item must
    // not move and the shown topic must not change.
    QTest::keyClicks(tree, QStringLiteral("Teacher"));
    QCOMPARE(tree->currentItem(), state);
    QCOMPARE(screen->lblName->text(), QStringLiteral("Salutation Master"));
    // Return shows the current topic.
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(screen->lblName->text(), QStringLiteral("State Master"));
    // The arrows still move.
    QTest::keyClick(tree, Qt::Key_Down);
    QVERIFY(tree->currentItem() != state);
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmHelp")));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::keys_swallowed_textNeverKeepsFocus()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    common::glngHelpTopic = 1;
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmHelp")));
    shell::frmHelp *screen = help();
    // Waits until the main window is shown, since focus only moves within a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QString text = screen->txtDetail->toPlainText();
    QVERIFY(!text.isEmpty());
    screen->txtDetail->setFocus();
    QApplication::processEvents();
    // Focus given to the text box is passed on to Exit.
    QVERIFY(!screen->txtDetail->hasFocus());
    QVERIFY(screen->cmdExit->hasFocus());
    QTest::keyClicks(screen->txtDetail, QStringLiteral("abc"));
    QTest::keyClick(screen->txtDetail, Qt::Key_Delete);
    // Typed letters and Delete leave the text unchanged, and the box stays read-only.
    QCOMPARE(screen->txtDetail->toPlainText(), text);
    QVERIFY(screen->txtDetail->isReadOnly());
}

void tst_help::exit_noQuestion_closesConnection()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    // Confirmation on exit is switched on, yet Exit must still close with no message. cleanup
    // fails if a question was asked without a scripted answer.
    common::gblnConfirmExit = true;
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmHelp")));
    QVERIFY(QSqlDatabase::contains(QStringLiteral("mobjHelpConnection")));
    ScreenDriver(help()).click(QStringLiteral("cmdExit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!help());
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("mobjHelpConnection")));
    // With no other screen open, the home picture returns.
    QCOMPARE(main->backgroundPicture(), homePicture(main));
    QVERIFY(m_env->messages().shown().isEmpty());

    // Esc presses Exit.
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmHelp")));
    help()->tvwDisplay->setFocus();
    // Esc from the tree closes the screen just as Exit does.
    QTest::keyClick(help()->tvwDisplay, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!help());
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::frameClose_isRefusedSilently()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmHelp")));
    auto *frame = qobject_cast<QMdiSubWindow *>(help()->parentWidget());
    QVERIFY(frame);
    // Closing the frame itself must leave the screen open and show nothing.
    frame->close();
    QApplication::processEvents();
    QVERIFY(help());
    QVERIFY(help()->isVisible());
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::missingHelpFile_isReported_screenDoesNotOpen()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    // The help database is removed before F1, so loading fails.
    QVERIFY(QFile::remove(m_env->folder->path(QStringLiteral("Scorelenshelp.db"))));
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")));
    pressF1(qobject_cast<TopicForm *>(screenkit::LoadedForm(QStringLiteral("frmMasCityMaster"))));
    QVERIFY(!help());
    // Two messages are shown, the first a critical one with text, and no connection is left
    // behind.
    QCOMPARE(m_env->messages().shown().size(), 2);
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Critical);
    QVERIFY(!m_env->messages().shown().first().text.isEmpty());
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("mobjHelpConnection")));
    // The topic waits for the next load.
    QCOMPARE(common::glngHelpTopic, 2L);
    // City Master is still open, so the working picture stays.
    QCOMPARE(main->backgroundPicture(), workingPicture(main));
}

void tst_help::about_opensFramelessAndPlays()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    // The movie file is removed first, so the trigger must write it again.
    QFile::remove(common::gstrTempFolder + QStringLiteral("/1005.swf"));
    QAction *item = main->menuItem(QStringLiteral("frmAboutUs"));
    QVERIFY(item->isEnabled());
    item->trigger();
    shell::AboutUs *box = about();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QString());
    auto *frame = qobject_cast<QMdiSubWindow *>(box->parentWidget());
    QVERIFY(frame);
    // The about box sits in a frameless subwindow of exactly its own size.
    QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(frame->size(), box->size());
    // A fixed colour is expected at pixel (2,2) of the box.
    QCOMPARE(box->grab().toImage().pixelColor(2, 2), QColor(255, 204, 153));

    // The movie is the resource written into the temporary folder.
    const QString movie = common::gstrTempFolder + QStringLiteral("/1005.swf");
    QCOMPARE(box->swfAboutUs->movie(), movie);
    // starts() counts how often the movie has been started; one is expected here.
    QCOMPARE(box->swfAboutUs->starts(), 1);
    QFile written(movie);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile resource(QStringLiteral(":/resources/1005"));
    QVERIFY(resource.open(QIODevice::ReadOnly));
    // The written file must match the resource byte for byte.
    QCOMPARE(written.readAll(), resource.readAll());
    QCOMPARE(main->backgroundPicture(), workingPicture(main));
    // An open about box is no other screen for the exclusive screens.
    QVERIFY(!screenkit::CheckOtherFormsOpen(nullptr));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::about_secondClick_doesNotRestart()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    shell::AboutUs *box = about();
    // Another screen is brought to the front before the second click.
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")));
    QVERIFY(main->mdiArea()->activeSubWindow()->widget() != box);
    // The second click brings back the same box without starting the movie again.
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    QCOMPARE(about(), box);
    QCOMPARE(box->swfAboutUs->starts(), 1);
    QCOMPARE(main->mdiArea()->activeSubWindow()->widget(), box);
}

void tst_help::about_otherArguments_keepItOpen()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    shell::AboutUs *box = about();
    // A 'quit' command with any of these three arguments leaves the box open. After the events and
    // deletions run, the same box is still shown.
    box->swfAboutUs_FSCommand(QStringLiteral("quit"), QStringLiteral("enter"));
    box->swfAboutUs_FSCommand(QStringLiteral("quit"), QStringLiteral("true"));
    box->swfAboutUs_FSCommand(QStringLiteral("quit"), QString());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(about(), box);
    QVERIFY(box->isVisible());
}

void tst_help::about_quit_closesThroughClosingWindow()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    // Held in a QPointer so it reads as null once the box is deleted.
    QPointer<shell::AboutUs> box = about();
    QVERIFY(box);
    ScreenDriver(box).click(QStringLiteral("close"));
    // Hidden at once, unloaded from outside the movie's event.
    QVERIFY(!box || !box->isVisible());
    // QTRY_VERIFY processes events and polls until the box is unloaded, or fails when it times
    // out.
    QTRY_VERIFY(!about());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!box);
    // The closing window must go away too.
    QTRY_VERIFY(!closingWindowOpen());
    QCOMPARE(main->backgroundPicture(), homePicture(main));

    // The next click loads it afresh, and with another screen open the
    // working picture stays after it closes.
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")));
    QFile::remove(common::gstrTempFolder + QStringLiteral("/1005.swf"));
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    box = about();
    QVERIFY(box);
    QCOMPARE(box->swfAboutUs->starts(), 1);
    QVERIFY(QFileInfo::exists(common::gstrTempFolder + QStringLiteral("/1005.swf")));
    // An argument of 'quit' closes the box whatever the command is.
    box->swfAboutUs_FSCommand(QStringLiteral("anything"), QStringLiteral("quit"));
    QTRY_VERIFY(!about());
    // City Master is still open, so the working picture remains.
    QCOMPARE(main->backgroundPicture(), workingPicture(main));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasCityMaster")));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_help::about_esc_pressesClose()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    shell::AboutUs *box = about();
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(!about());
}

void tst_help::screens_grab()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    // Gives the main window a fixed size, so the help screen is measured against a known size.
    main->resize(1100, 760);
    // Topic 4 is requested so the help screen opens with text in it.
    common::glngHelpTopic = 4;
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmHelp")));
    QImage helpShot = help()->grab().toImage();
    QVERIFY(!helpShot.isNull());
    QVERIFY(help()->width() >= 600);
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    // Events run for 2.6 s before the about box is grabbed, so the picture shows the movie after
    // that much playing time.
    QTest::qWait(2600);
    QImage aboutShot = about()->grab().toImage();
    QVERIFY(!aboutShot.isNull());
    // Pictures are saved only when SCORELENS_SCREENSHOTS names a folder; when it is unset or
    // empty, nothing is written.
    const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS");
    if (!folder.isEmpty()) {
        helpShot.save(folder + QStringLiteral("/frmHelp.png"));
        aboutShot.save(folder + QStringLiteral("/AboutUs.png"));
        main->grab().save(folder + QStringLiteral("/mdiScorelens-help-about.png"));
    }
}

QTEST_MAIN(tst_help)
#include "tst_help.moc"
