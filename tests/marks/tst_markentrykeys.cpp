// The clerk's way into the mark grid of Classwise Mark Entry: a subject or
// student chosen with the mouse in the open list, or by its first letter
// typed from the keyboard, hands the focus to the first mark cell, so the
// marks typed next land in their rows.

#include "MarkFixture.h"
#include "support/Keyboard.h"
#include "support/TestMainWindow.h"

#include "marks/frmexammarkentry.h"

#include <QAbstractItemView>

class tst_markentrykeys : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startMarks();
        const QStringList students = { "Asha", "Bala", "Chitra" };
        for (int i = 0; i < students.size(); ++i)
            QCOMPARE(addStudent(i + 1, students.at(i)), QString());
        m_host = std::make_unique<TestMainWindow>();
        screenkit::SetMainWindowHost(m_host.get());
        m_host->window.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_host->window));
    }
    void cleanup()
    {
        screenkit::UnloadAllForms();
        screenkit::SetMainWindowHost(nullptr);
        m_host.reset();
        finishFolder();
    }

    void chosenInTheOpenList_data();
    void chosenInTheOpenList();
    void storedSetChosenInTheOpenList();
    void chosenByTheFirstLetter_data();
    void chosenByTheFirstLetter();

private:
    QWidget *focused() const { return QApplication::focusWidget(); }
    QString focusName() const
    {
        return focused() ? focused()->objectName() : QStringLiteral("(nothing)");
    }
    void key(Qt::Key k) { keyboard::press(m_screen, k); }
    // The exam, class and division chosen with the keys a clerk uses: the
    // first letter of each, then Enter (but the division's, without). Enter
    // on the division goes straight on to the subject list.
    void chooseDivisionByKeys(bool enterOnDivision = true)
    {
        m_ui.child<QWidget>("dbcExam")->setFocus();
        keyboard::type(m_screen, "M");
        key(Qt::Key_Return);
        keyboard::type(m_screen, "X");
        key(Qt::Key_Return);
        keyboard::type(m_screen, "A");
        if (enterOnDivision)
            key(Qt::Key_Return);
    }
    // Opens the list with a click and clicks the entry in the list shown.
    void clickInList(const QString &combo, const QString &text)
    {
        auto *box = m_ui.child<QComboBox>(combo);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        const int i = box->findText(text);
        QVERIFY(i >= 0);
        const QModelIndex index = view->model()->index(i, box->modelColumn());
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // A press and a release, as the mouse sends them, with a move first so
        // that the entry is under the pointer.
        QTest::mouseMove(view->viewport(), at);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!view->isVisible());
        settle();
    }
    // Opens the list with Alt+Down and walks to the entry with Down, then Enter.
    void chooseInListByKeys(const QString &combo, const QString &text)
    {
        auto *box = m_ui.child<QComboBox>(combo);
        QCOMPARE(focused(), static_cast<QWidget *>(box));
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible());
        const int i = box->findText(text);
        QVERIFY(i >= 0);
        for (int k = qMax(0, box->currentIndex()); k < i; ++k)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        settle();
    }
    // A key sent as the window system hands on keys typed quickly: to the
    // control with the focus, before the screen has run what the key before
    // left for later (a letter comes with Shift pressed alone first, when
    // capital).
    void typeAhead(Qt::Key k, const QString &text = QString())
    {
        const bool withShift = !text.isEmpty() && text.at(0).isUpper();
        const Qt::KeyboardModifiers mods = withShift ? Qt::ShiftModifier : Qt::NoModifier;
        if (withShift)
            QTest::sendKeyEvent(QTest::Press, focused(), Qt::Key_Shift, QString(), mods);
        QTest::sendKeyEvent(QTest::Press, focused(), k, text, mods);
        QTest::sendKeyEvent(QTest::Release, focused(), k, text, mods);
        if (withShift)
            QTest::sendKeyEvent(QTest::Release, focused(), Qt::Key_Shift, QString(), {});
    }
    void saveAndCompare(const QString &stored)
    {
        answer(platform::MsgAnswer::No);
        m_ui.click("cmdSave");
        QCOMPARE(texts().first(), QString("Record Saved"));
        QCOMPARE(m_folder->joinedRows("SELECT StudentCode || '/' || SubjectCode || ':' || "
                     + TestProgramFolder::realText("Mark")
                     + " || ':' || LeaveOrPresent FROM MarkMaster "
                       "ORDER BY StudentCode, SubjectCode"),
            stored);
    }
    // Marks typed as the clerk types them: each followed by Enter, into
    // whatever has the focus.
    void typeMarks(const QStringList &marks)
    {
        for (const QString &mark : marks) {
            keyboard::type(m_screen, mark);
            key(Qt::Key_Return);
            settle();
        }
    }

    std::unique_ptr<TestMainWindow> m_host;
};

void tst_markentrykeys::chosenInTheOpenList_data()
{
    QTest::addColumn<bool>("bySubject");
    QTest::addColumn<bool>("withMouse"); // else with the arrow keys and Enter
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("stored");
    const QString english = "1/3:38.0:P;2/3:30.0:P;3/3:39.5:P";
    const QString bala = "2/1:38.0:P;2/2:30.0:P;2/3:39.5:P";
    // clang-format off
    QTest::newRow("by subject, mouse") << true  << true  << "English"  << english;
    QTest::newRow("by subject, keys")  << true  << false << "English"  << english;
    QTest::newRow("by student, mouse") << false << true  << "Bala(A2)" << bala;
    QTest::newRow("by student, keys")  << false << false << "Bala(A2)" << bala;
    // clang-format on
}

// The subject or student chosen in the open list: the first mark typed
// goes into the first row, each next one into the row below.
void tst_markentrykeys::chosenInTheOpenList()
{
    QFETCH(bool, bySubject);
    QFETCH(bool, withMouse);
    QFETCH(QString, entry);
    QFETCH(QString, stored);
    QVERIFY(open("frmexammarkentry"));
    m_ui.click("cmdNew");
    chooseDivisionByKeys();
    if (!bySubject) {
        QTest::mouseClick(m_ui.child<QRadioButton>("Optstudent"), Qt::LeftButton);
        settle();
        // Enter on the mode goes on to its list.
        key(Qt::Key_Return);
    }
    const QString list = bySubject ? "dbcSubject" : "dbcStudent";
    QCOMPARE(focusName(), list);
    if (withMouse)
        clickInList(list, entry);
    else
        chooseInListByKeys(list, entry);
    QCOMPARE(m_ui.child<QComboBox>(list)->currentText(), entry);
    QCOMPARE(focusName(), QString("txtmarkobtained"));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), 0);

    typeMarks({ "38", "30", "39.5" });
    QCOMPARE(column("msgDetails", 2).mid(0, 3), QStringList({ "38", "30", "39.5" }));
    QCOMPARE(m_ui.child<QComboBox>(list)->currentText(), entry);
    saveAndCompare(stored);
}

// A subject with marks stored, clicked in the open list: the question
// leaving the list asks comes at once, and Yes shows the set for Edit.
void tst_markentrykeys::storedSetChosenInTheOpenList()
{
    QCOMPARE(storeMark(2, 3, 45), QString());
    auto *screen = qobject_cast<marks::frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    m_ui.click("cmdNew");
    chooseDivisionByKeys();
    answer(platform::MsgAnswer::Yes);
    clickInList("dbcSubject", "English");
    QCOMPARE(texts(),
        QStringList({ "Marks Are Already Entered For This Subject. Do You Want To "
                      "View/Edit/Delete The Details ?" }));
    QCOMPARE(screen->state(), marks::frmexammarkentry::State::Viewing);
    QTRY_COMPARE(focusName(), QString("cmdEdit"));
    QCOMPARE(column("msgDetails", 2).mid(0, 3), QStringList({ "", "45", "" }));
}

void tst_markentrykeys::chosenByTheFirstLetter_data()
{
    QTest::addColumn<bool>("bySubject");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("stored");
    // clang-format off
    QTest::newRow("by subject, capital") << true  << "E" << "English"  << "1/3:38.0:P;2/3:30.0:P;3/3:39.5:P";
    QTest::newRow("by subject, small")   << true  << "s" << "Science"  << "1/2:38.0:P;2/2:30.0:P;3/2:39.5:P";
    QTest::newRow("by student, capital") << false << "B" << "Bala(A2)" << "2/1:38.0:P;2/2:30.0:P;2/3:39.5:P";
    // clang-format on
}

// Right after the division's Enter, which goes on to the subject list, the
// clerk goes on at once: the subject's first letter and Enter (for
// Studentwise, Shift+Tab back to it and Enter, then the student's first
// letter and Enter), each key reaching the screen before it has finished
// what the one before set going. That entry is chosen, and the marks follow
// in the grid.
void tst_markentrykeys::chosenByTheFirstLetter()
{
    QFETCH(bool, bySubject);
    QFETCH(QString, letter);
    QFETCH(QString, entry);
    QFETCH(QString, stored);
    QVERIFY(open("frmexammarkentry"));
    m_ui.click("cmdNew");
    chooseDivisionByKeys(false);
    const QString list = bySubject ? "dbcSubject" : "dbcStudent";
    typeAhead(Qt::Key_Return);
    if (!bySubject) {
        QCOMPARE(focusName(), QString("dbcSubject"));
        typeAhead(Qt::Key_Backtab);
        typeAhead(Qt::Key_Return);
    }
    QCOMPARE(focusName(), list);
    typeAhead(Qt::Key(letter.toUpper().at(0).unicode()), letter);
    typeAhead(Qt::Key_Return);
    settle();
    QCOMPARE(m_ui.child<QComboBox>(list)->currentText(), entry);
    QCOMPARE(focusName(), QString("txtmarkobtained"));

    typeMarks({ "38", "30", "39.5" });
    QCOMPARE(column("msgDetails", 2).mid(0, 3), QStringList({ "38", "30", "39.5" }));
    saveAndCompare(stored);
}

QTEST_MAIN(tst_markentrykeys)
#include "tst_markentrykeys.moc"
