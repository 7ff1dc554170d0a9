// The class, allotment, mark and grade band screens, opened from the menu
// into the main window, have their first control focused, so the keyboard
// works at once: an Alt key presses its button without a click inside. New
// pressed with Enter hands the focus to the first list, not to Cancel.

#include "MarkFixture.h"
#include "support/TestMainWindow.h"

#include <QMainWindow>
#include <QMdiArea>

class tst_openingfocus : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    void init() { startMarks(); }
    void cleanup()
    {
        screenkit::UnloadAllForms();
        screenkit::SetMainWindowHost(nullptr);
        m_host.reset();
        finishFolder();
    }

    void firstControlFocused_data();
    void firstControlFocused();
    void enterOnNewGoesToTheFirstList_data();
    void enterOnNewGoesToTheFirstList();

private:
    std::unique_ptr<TestMainWindow> m_host;
};

void tst_openingfocus::firstControlFocused_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key"); // pressed with Alt
    QTest::addColumn<QString>("button"); // the button it presses
    // clang-format off
    QTest::newRow("class entry")      << "frmMasClassSectionEntry"        << "cmdClose" << int(Qt::Key_L) << "cmdClose";
    QTest::newRow("allotment")        << "frmClassSubjectTeacher"         << "cmdNew"   << int(Qt::Key_N) << "cmdNew";
    QTest::newRow("allotment copy")   << "frmClassSubjectTeacherTransfer" << "cmdNew"   << int(Qt::Key_N) << "cmdNew";
    QTest::newRow("mark entry")       << "frmexammarkentry"               << "dbcExam"  << int(Qt::Key_N) << "cmdNew";
    QTest::newRow("grade bands")      << "frmClassRankSetup"              << "cmdNew"   << int(Qt::Key_N) << "cmdNew";
    QTest::newRow("grade band copy")  << "frmClassRankTransferSetup"      << "cmdNew"   << int(Qt::Key_N) << "cmdNew";
    // clang-format on
}

void tst_openingfocus::firstControlFocused()
{
    QFETCH(QString, form);
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, button);
    m_host = std::make_unique<TestMainWindow>();
    screenkit::SetMainWindowHost(m_host.get());
    m_host->window.show();
    QVERIFY(QTest::qWaitForWindowActive(&m_host->window));
    QWidget *screen = open(form);
    QVERIFY(screen);
    settle();

    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && screen->isAncestorOf(focus),
        qPrintable(focus ? focus->objectName() : QStringLiteral("(nothing)")));
    QCOMPARE(focus->objectName(), focused);

    // The key presses the button at once; the click follows when it is let go.
    QTest::keyClick(focus, Qt::Key(key), Qt::AltModifier);
    QVERIFY(m_ui.child<QAbstractButton>(button)->isDown());
}

void tst_openingfocus::enterOnNewGoesToTheFirstList_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("afterCancel"); // New holds the focus after Cancel
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("next"); // where the next Enter goes
    // clang-format off
    QTest::newRow("mark entry")      << "frmexammarkentry"          << true  << "dbcExam"             << "cboClass";
    QTest::newRow("grade band copy") << "frmClassRankTransferSetup" << false << "cboFromAcademicyear" << "dbcExamFrom";
    // clang-format on
}

void tst_openingfocus::enterOnNewGoesToTheFirstList()
{
    QFETCH(QString, form);
    QFETCH(bool, afterCancel);
    m_host = std::make_unique<TestMainWindow>();
    screenkit::SetMainWindowHost(m_host.get());
    m_host->window.show();
    QVERIFY(QTest::qWaitForWindowActive(&m_host->window));
    QVERIFY(open(form));
    settle();
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : QStringLiteral("(nothing)");
    };
    // Alt+C presses Cancel; its click follows once the button is let go.
    if (afterCancel)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(focused(), QStringLiteral("cmdNew"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    QVERIFY(!m_ui.enabled("cmdNew"));
    QTEST(focused(), "first");
    // The clerk's next Enter moves on; New stays in force.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    QTEST(focused(), "next");
    QVERIFY(!m_ui.enabled("cmdNew"));
    QVERIFY(m_ui.enabled("cmdSave"));
}

QTEST_MAIN(tst_openingfocus)
#include "tst_openingfocus.moc"
